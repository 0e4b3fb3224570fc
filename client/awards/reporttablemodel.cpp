/*
 * Presents awards::ReportSums as a flat table: one row per teacher in the order of the sums, plus
 * a totals row at index teachers.size(). The columns are the three fixed ones, one per level, then
 * the amount. data() gives display text and, under SortRole, the raw values ReportSortProxy
 * compares; rowTexts and titles give the PDF the same texts the screen shows.
 */
#include "reporttablemodel.h"

#include "reportamount.h"

#include <QFont>

using namespace Qt::StringLiterals;

ReportTableModel::ReportTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void ReportTableModel::setSums(awards::ReportSums sums)
{
    beginResetModel();
    m_sums = std::move(sums);
    // Until the first setSums this flag stays false and rowCount reports no rows, not even the
    // totals row.
    m_filled = true;
    endResetModel();
}

const awards::TeacherSum &ReportTableModel::sumAt(int row) const
{
    // The row equal to teachers.size() is the totals row; callers keep rows below rowCount.
    return isTotalsRow(row) ? m_sums.totals : m_sums.teachers[row];
}

QStringList ReportTableModel::titles() const
{
    return QStringList{u"姓名"_s, u"职务"_s, u"奖励数"_s} + m_sums.levels + QStringList{u"总金额(元)"_s};
}

QStringList ReportTableModel::rowTexts(int row) const
{
    QStringList texts;
    for (int column = 0; column < columnCount(); ++column)
        texts.append(data(index(row, column)).toString());
    return texts;
}

int ReportTableModel::rowCount(const QModelIndex &parent) const
{
    // No totals row before the first report.
    return parent.isValid() || !m_filled ? 0 : int(m_sums.teachers.size()) + 1;
}

int ReportTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : amountColumn() + 1;
}

QVariant ReportTableModel::sortValue(const awards::TeacherSum &sum, int column) const
{
    if (column == NameColumn)
        return sum.name;
    if (column == PostColumn)
        return sum.post;
    if (column == CountColumn)
        return sum.count;
    if (column == amountColumn())
        return sum.amountFen;
    // Level columns index levelCounts from FirstLevelColumn; value() gives a default value when a
    // teacher's list is shorter.
    return sum.levelCounts.value(column - FirstLevelColumn);
}

QVariant ReportTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const awards::TeacherSum &sum = sumAt(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // Amounts are stored in fen and shown through fenText, while SortRole keeps the integer so
        // sorting stays numeric.
        if (column == amountColumn())
            return awards::fenText(sum.amountFen);
        return sortValue(sum, column).toString();
    case SortRole:
        return sortValue(sum, column);
    case Qt::TextAlignmentRole:
        return column >= CountColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::FontRole:
        if (isTotalsRow(index.row())) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    // value() gives an empty string for a section past the titles.
    return titles().value(section);
}
