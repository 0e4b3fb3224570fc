#pragma once

#include <QSortFilterProxyModel>

// Sorts the report by any column and filters it by name (or the pinyin initials of the name);
// the totals row stays last whatever the order and the filter, and always sums the whole period.
class ReportSortProxy final : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportSortProxy)

public:
    explicit ReportSortProxy(QObject *parent = nullptr);

    void setNameFilter(const QString &text);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool isTotals(int sourceRow) const;

    QString m_nameFilter;
};
