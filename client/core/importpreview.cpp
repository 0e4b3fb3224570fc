/*
 * Serves the import preview as a table. setRows, setKnown and setOtherSemester each replace their
 * input and then call check, which marks every row again through markRows and repaints the whole
 * table. Whether a row is kept comes from the user's tick once given, and otherwise from the row
 * having no problems. The 年度 column and row() show values as storedRow produces them under the
 * current semester and choice.
 */
#include "importpreview.h"

using namespace Qt::StringLiterals;

ImportPreview::ImportPreview(QObject *parent) : QAbstractTableModel(parent) {}

int ImportPreview::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ImportPreview::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ImportPreview::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Line &line = m_rows.at(index.row());
    if (role == Qt::CheckStateRole && index.column() == NameColumn)
        return isKept(index.row()) ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    return shownText(line, index.column());
}

QString ImportPreview::shownText(const Line &line, int column) const
{
    switch (column) {
    case ProblemColumn:
        return (line.marks.problems + line.marks.notes).join(u"；"_s);
    case ResultColumn:
        return line.result;
    case SemesterColumn:
        // Indexing the row by column works here because SemesterColumn and cell::Semester are both
        // 4.
        return roster::storedRow(line.preview.written, m_known.semester, m_otherSemester)[column];
    default:
        // Columns 0 to 6 line up with the cells of the same index. The password cell, 7, never
        // shows, because column 7 holds the problems.
        return line.preview.written[column];
    }
}

bool ImportPreview::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != NameColumn || role != Qt::CheckStateRole)
        return false;
    // The tick is kept in chosen, so it outlives later check() runs, which replace only the marks.
    m_rows[index.row()].chosen = value.value<Qt::CheckState>() == Qt::Checked;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags ImportPreview::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == NameColumn ? flags | Qt::ItemIsUserCheckable : flags;
}

QVariant ImportPreview::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList titles{u"姓名"_s,   u"职务"_s, u"学科组"_s, u"兼任"_s, u"年度"_s,
                                    u"录入者"_s, u"权限"_s, u"问题"_s,   u"结果"_s};
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section >= 0 && section < m_rows.size() ? QVariant(m_rows.at(section).preview.sheetRow) : QVariant();
    return titles.value(section);
}

void ImportPreview::setRows(const QList<roster::PreviewRow> &rows)
{
    beginResetModel();
    m_rows.clear();
    for (const roster::PreviewRow &row : rows)
        m_rows.append({row, {}, std::nullopt, {}});
    endResetModel();
    check();
}

void ImportPreview::setKnown(const roster::KnownValues &known)
{
    m_known = known;
    check();
}

void ImportPreview::setOtherSemester(roster::OtherSemester choice)
{
    m_otherSemester = choice;
    check();
}

void ImportPreview::clear()
{
    setRows({});
}

bool ImportPreview::isKept(int row) const
{
    const Line &line = m_rows.at(row);
    return line.chosen.value_or(line.marks.problems.isEmpty());
}

roster::ImportRow ImportPreview::row(int row) const
{
    return roster::storedRow(m_rows.at(row).preview.written, m_known.semester, m_otherSemester);
}

QList<int> ImportPreview::keptRows() const
{
    QList<int> kept;
    for (int row = 0; row < rowCount(); ++row) {
        if (isKept(row))
            kept.append(row);
    }
    return kept;
}

qsizetype ImportPreview::rowsWithProblems() const
{
    return std::count_if(m_rows.cbegin(), m_rows.cend(),
                         [](const Line &line) { return !line.marks.problems.isEmpty(); });
}

qsizetype ImportPreview::rowsWithNotes() const
{
    return std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Line &line) { return !line.marks.notes.isEmpty(); });
}

void ImportPreview::setResult(int row, const QString &result)
{
    m_rows[row].result = result;
    Q_EMIT dataChanged(index(row, ResultColumn), index(row, ResultColumn));
}

void ImportPreview::check()
{
    QList<roster::PreviewRow> rows;
    rows.reserve(m_rows.size());
    for (const Line &line : std::as_const(m_rows))
        rows.append(line.preview);
    const QList<roster::RowMarks> marks = roster::markRows(rows, m_known, m_otherSemester);
    for (qsizetype at = 0; at < m_rows.size(); ++at)
        m_rows[at].marks = marks[at];
    // New marks can change any cell, so the whole table is announced. An empty model skips this,
    // because index(-1, …) would be invalid.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}
