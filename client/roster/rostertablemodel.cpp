/*
 * Keeps roster lines in a list and shows the first ShownColumnCount fields of each as table
 * columns, with the same text for display and tooltip. Lines arrive only as whole replies through
 * append and leave all at once through clear; the password field is emptied on the way in.
 */
#include "rostertablemodel.h"

using namespace Qt::StringLiterals;

RosterTableModel::RosterTableModel(QObject *parent) : QAbstractTableModel(parent) {}

int RosterTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no rows or columns.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int RosterTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ShownColumnCount;
}

QVariant RosterTableModel::data(const QModelIndex &index, int role) const
{
    // Only the display and tooltip roles get text, so a cell's tooltip repeats its full text.
    if (!index.isValid() || index.column() >= ShownColumnCount || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    // A column index is used directly as a field index, matching the order of the header titles.
    return m_lines.at(index.row())[index.column()];
}

QVariant RosterTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList titles{u"ID"_s,       u"姓名"_s, u"职务"_s,   u"学科组"_s,
                                    u"兼任工作"_s, u"年度"_s, u"录入者"_s, u"权限"_s};
    // Vertical headers and other roles fall through to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ShownColumnCount)
        return titles.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void RosterTableModel::append(const QList<roster::RosterLine> &lines)
{
    if (lines.isEmpty())
        return;
    // For example, with 10 lines held and 5 arriving, rows 10 to 14 are announced.
    beginInsertRows({}, int(m_lines.size()), int(m_lines.size() + lines.size() - 1));
    // Each line is taken by value so its password can be emptied and the line then moved in.
    for (roster::RosterLine line : lines) {
        line[roster::field::Password].clear(); // kept nowhere, whatever a server sends
        m_lines.append(std::move(line));
    }
    endInsertRows();
}

void RosterTableModel::clear()
{
    beginResetModel();
    m_lines.clear();
    // Squeezing frees the list's capacity after a large roster is dropped.
    m_lines.squeeze();
    endResetModel();
}
