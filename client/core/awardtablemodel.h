#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>

// The rows of the last award reply. A reply is taken whole and decoded only where a cell is
// read, so showing a large reply costs little more than cutting it into fields.
class AwardTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AwardTableModel)

public:
    explicit AwardTableModel(QObject *parent = nullptr);

    // Replaces all rows by those of the reply.
    void showReply(QByteArrayView reply);
    void clear();

    // Empty text outside the rows.
    QString cell(int row, int column) const;
    // The GBK fields, eight per row.
    const QList<QByteArray> &fields() const { return m_fields; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<QByteArray> m_fields;
};
