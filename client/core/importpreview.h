#pragma once

#include "importproblems.h"

#include <QAbstractTableModel>

#include <optional>

// The rows of a file as they will be stored, each with its problems and notes and whether it
// goes in. A row goes in unless it has a problem; the user's own choice for a row stays when the
// rows are checked again (the roster or the work categories arrive later). The name shows as the
// sheet has it, the 年度 as it will be stored, and each row carries the sheet's own row number.
// After sending, each row shows what became of it.
class ImportPreview final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImportPreview)

public:
    // 姓名 (checkable: the row goes in), 职务, 学科组, 兼任, 年度, 录入者, 权限, 问题, 结果.
    enum Column : int
    {
        NameColumn = 0,
        SemesterColumn = 4,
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

    void setRows(const QList<roster::PreviewRow> &rows);
    void setKnown(const roster::KnownValues &known);
    const roster::KnownValues &known() const { return m_known; }
    void setOtherSemester(roster::OtherSemester choice);
    void clear();

    bool isKept(int row) const;
    // The row as it will be stored.
    roster::ImportRow row(int row) const;
    qint64 sheetRow(int row) const { return m_rows.at(row).preview.sheetRow; }
    QStringList problems(int row) const { return m_rows.at(row).marks.problems; }
    QStringList notes(int row) const { return m_rows.at(row).marks.notes; }
    // The rows that go in, by their place in the preview.
    QList<int> keptRows() const;
    qsizetype rowsWithProblems() const;
    qsizetype rowsWithNotes() const;
    void setResult(int row, const QString &result);

private:
    struct Line
    {
        roster::PreviewRow preview;
        roster::RowMarks marks;
        std::optional<bool> chosen; // set once the user ticks or clears the row
        QString result;
    };

    void check();
    QString shownText(const Line &line, int column) const;

    QList<Line> m_rows;
    roster::KnownValues m_known;
    roster::OtherSemester m_otherSemester = roster::OtherSemester::IntoThisSemester;
};
