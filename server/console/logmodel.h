#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTimer>

// The operations log of this run, one column "日志", holding the newest MaxLines lines (the whole
// run stays in the monthly file). Lines are collected and inserted in batches (one insertion per
// short interval), so a burst of many thousand lines costs the view a few layouts instead of one
// per line and the window stays responsive.
class LogModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LogModel)

public:
    static constexpr qsizetype MaxLines = 10000;

    explicit LogModel(QObject *parent = nullptr);

    void appendLine(const QString &line);
    // Inserts what is pending now; the batching timer calls it too.
    void flush();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_lines;
    QStringList m_pending;
    QTimer m_batch;
};
