/*
 * Holds the console's log lines for a one-column table, at most MaxLines of them. Lines from
 * appendLine wait in a pending list. The first of them starts a single-shot timer that flushes
 * them all 50 ms later, so a burst becomes one insertion. flush trims the oldest shown lines to
 * make room, then appends the pending ones.
 */
#include "logmodel.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int BatchIntervalMs = 50;
}

LogModel::LogModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_batch.setSingleShot(true);
    m_batch.setInterval(BatchIntervalMs);
    connect(&m_batch, &QTimer::timeout, this, &LogModel::flush);
}

void LogModel::appendLine(const QString &line)
{
    // The pending list is capped too; the oldest pending line is dropped once it holds MaxLines.
    if (m_pending.size() == MaxLines)
        m_pending.removeFirst();
    m_pending.append(line);
    // Later lines do not restart the timer, so a steady stream still flushes every 50 ms.
    if (!m_batch.isActive())
        m_batch.start();
}

void LogModel::flush()
{
    m_batch.stop();
    if (m_pending.isEmpty())
        return;
    // For example, with 990 lines shown, 20 pending and a cap of 1000, the excess is 10 and rows 0
    // to 9 are removed.
    const qsizetype excess = m_lines.size() + m_pending.size() - MaxLines;
    if (excess > 0) {
        beginRemoveRows({}, 0, static_cast<int>(excess) - 1);
        m_lines.remove(0, excess);
        endRemoveRows();
    }
    const int first = static_cast<int>(m_lines.size());
    // Removal is signalled first, so the first inserted row is the count after trimming.
    beginInsertRows({}, first, first + static_cast<int>(m_pending.size()) - 1);
    m_lines.append(m_pending);
    m_pending.clear();
    endInsertRows();
}

int LogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

int LogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant LogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() != 0 || index.row() >= m_lines.size())
        return {};
    // The tooltip repeats the line, so the whole of a long line can be read.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_lines.at(index.row());
    return {};
}

QVariant LogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return u"日志"_s;
    return QAbstractTableModel::headerData(section, orientation, role);
}
