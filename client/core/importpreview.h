#pragma once

#include "importproblems.h"

#include <QAbstractTableModel>

#include <optional>

// The rows of a file as they will be stored, each with its problems and whether it goes in.
// A row goes in unless it has a problem; the user's own choice for a row stays when the
// problems are checked again (the roster or the work categories arrive later). After sending,
// each row shows what became of it.
class ImportPreview final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImportPreview)

public:
    // 姓名 (checkable: the row goes in), 职务, 学科组, 兼任, 年度, 录入者, 权限, 问题, 结果.
    enum Column : int
    {
        NameColumn = 0,
        ProblemColumn = 7,
        ResultColumn,
        ColumnCount
    };

    explicit ImportPreview(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setRows(const QList<roster::ImportRow> &rows);
    void setKnown(const roster::KnownValues &known);
    const roster::KnownValues &known() const { return m_known; }
    void clear();

    bool isKept(int row) const;
    const roster::ImportRow &row(int row) const { return m_rows.at(row).preview.row; }
    QStringList problems(int row) const { return m_rows.at(row).problems; }
    // The rows that go in, by their place in the preview.
    QList<int> keptRows() const;
    qsizetype rowsWithProblems() const;
    void setResult(int row, const QString &result);

private:
    struct Line
    {
        roster::PreviewRow preview;
        QStringList problems;
        std::optional<bool> chosen; // set once the user ticks or clears the row
        QString result;
    };

    void check();

    QList<Line> m_rows;
    roster::KnownValues m_known;
};
