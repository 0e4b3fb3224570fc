#pragma once

#include "rosterreplies.h"

#include <QAbstractTableModel>

// The lines of 超级列表框_名单全表. A whole reply is appended in one step, so a roster of
// thousands of lines shows at once. The roster's columns but 密码: the server keeps only a
// password's hash and sends nothing to show there.
class RosterTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RosterTableModel)

public:
    static constexpr int ShownColumnCount = roster::field::Password; // the last of the nine

    explicit RosterTableModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void append(const QList<roster::RosterLine> &lines);
    void clear();
    const roster::RosterLine &line(int row) const { return m_lines.at(row); }
    const QList<roster::RosterLine> &lines() const { return m_lines; }

private:
    QList<roster::RosterLine> m_lines;
};
