#include "reportsortproxy.h"

#include "pinyin.h"
#include "reportsums.h"
#include "reporttablemodel.h"

using namespace Qt::StringLiterals;

namespace {

// The initial of each Chinese character wherever it sits: a space or a full stop in a name
// shifts no character out of its pair.
QString initialsOf(const QString &name)
{
    QString initials;
    for (const QChar character : name)
        initials += pinyinInitials(QStringView(&character, 1));
    return initials;
}

} // namespace

ReportSortProxy::ReportSortProxy(QObject *parent) : QSortFilterProxyModel(parent)
{
    setSortRole(ReportTableModel::SortRole);
}

void ReportSortProxy::setNameFilter(const QString &text)
{
    m_nameFilter = text.trimmed();
    invalidateFilter();
}

bool ReportSortProxy::isTotals(int sourceRow) const
{
    const auto *model = qobject_cast<const ReportTableModel *>(sourceModel());
    return model && model->isTotalsRow(sourceRow);
}

bool ReportSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Whatever the direction, the totals row sorts after every teacher.
    const bool descending = sortOrder() == Qt::DescendingOrder;
    if (isTotals(left.row()))
        return descending;
    if (isTotals(right.row()))
        return !descending;
    const QVariant a = left.data(sortRole());
    const QVariant b = right.data(sortRole());
    if (a.typeId() == QMetaType::QString)
        return awards::nameBefore(a.toString(), b.toString());
    return a.toLongLong() < b.toLongLong();
}

// Under a name filter the totals row still sums every teacher of the period, and says so.
QVariant ReportSortProxy::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && !m_nameFilter.isEmpty() && index.column() == ReportTableModel::NameColumn &&
        isTotals(mapToSource(index).row()))
        return u"全部教师合计"_s;
    return QSortFilterProxyModel::data(index, role);
}

bool ReportSortProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_nameFilter.isEmpty() || isTotals(sourceRow))
        return true;
    const QString name = sourceModel()->index(sourceRow, ReportTableModel::NameColumn, sourceParent).data().toString();
    return name.contains(m_nameFilter, Qt::CaseInsensitive) ||
           initialsOf(name).startsWith(m_nameFilter, Qt::CaseInsensitive);
}
