#pragma once

#include "reportsums.h"

#include <QAbstractTableModel>

// The report as a table: one row per teacher in the order of the sums, then the totals row.
// Columns 姓名, 职务, 奖励数, one per level, 总金额(元).
class ReportTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportTableModel)

public:
    enum Column
    {
        NameColumn,
        PostColumn,
        CountColumn,
        FirstLevelColumn
    };
    // Numbers as numbers and names as text, for sorting.
    static constexpr int SortRole = Qt::UserRole;

    explicit ReportTableModel(QObject *parent = nullptr);

    void setSums(awards::ReportSums sums);
    const awards::ReportSums &sums() const { return m_sums; }

    int amountColumn() const { return FirstLevelColumn + int(m_sums.levels.size()); }
    bool isTotalsRow(int row) const { return row == int(m_sums.teachers.size()); }
    // The texts of one row as shown.
    QStringList rowTexts(int row) const;
    QStringList titles() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const awards::TeacherSum &sumAt(int row) const;
    QVariant sortValue(const awards::TeacherSum &sum, int column) const;

    awards::ReportSums m_sums;
    bool m_filled = false;
};
