/*
 * Holds an award reply as a flat list of GBK fields and presents it as a table of AwardColumnCount
 * columns. showReply and clear wrap the swap in a model reset so that attached views reload. A
 * cell's text is decoded only when it is read.
 */
#include "awardtablemodel.h"

#include "awardreply.h"
#include "gbk.h"

AwardTableModel::AwardTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void AwardTableModel::showReply(QByteArrayView reply)
{
    beginResetModel();
    m_fields = awards::awardReplyFields(reply);
    endResetModel();
}

void AwardTableModel::clear()
{
    beginResetModel();
    m_fields.clear();
    endResetModel();
}

QString AwardTableModel::cell(int row, int column) const
{
    // Flat index: with 8 columns, row 2 column 3 is field 19. The product is taken in qsizetype so
    // a high row does not overflow int.
    const qsizetype at = qsizetype(row) * awards::AwardColumnCount + column;
    if (row < 0 || column < 0 || column >= awards::AwardColumnCount || at >= m_fields.size())
        return {};
    return gbk::decodeLenient(m_fields[at]);
}

int AwardTableModel::rowCount(const QModelIndex &parent) const
{
    // Integer division drops the fields of an incomplete last row, so a view never asks for them.
    return parent.isValid() ? 0 : int(m_fields.size() / awards::AwardColumnCount);
}

int AwardTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : awards::AwardColumnCount;
}

QVariant AwardTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return cell(index.row(), index.column());
}

QVariant AwardTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    // A section beyond the title list gets an empty title.
    return awards::awardColumnTitles().value(section);
}
