#include "reportsortproxy.h"

#include "pinyin.h"
#include "reportsums.h"
#include "reporttablemodel.h"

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

bool ReportSortProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_nameFilter.isEmpty() || isTotals(sourceRow))
        return true;
    const QString name = sourceModel()->index(sourceRow, ReportTableModel::NameColumn, sourceParent).data().toString();
    return name.contains(m_nameFilter, Qt::CaseInsensitive) ||
           initialsOf(name).startsWith(m_nameFilter, Qt::CaseInsensitive);
}
