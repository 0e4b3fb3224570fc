/*
 * A client enters its computer's turn with its first waiting entry, and a computer enters m_turns
 * with its first waiting connection. take loops on next under the lock and sleeps on m_ready while
 * nothing may start. takeFrom sends the served connection and computer to the back of their turns.
 * A client stays in m_connectionTurns exactly while it has entries in m_waiting, and stop clears
 * all of these together.
 */
#include "requestqueue.h"

#include <algorithm>

RequestQueue::RequestQueue(TakenHandler taken, StartCheck mayStart)
    : m_taken(std::move(taken)), m_mayStart(std::move(mayStart))
{
}

void RequestQueue::push(QueueEntry entry, Wake wake)
{
    QMutexLocker lock(&m_mutex);
    if (m_stopped)
        return;
    if (entry.kind == QueueEntry::Kind::ConnectionOpened)
        m_computers[entry.client] = entry.address;
    // The lock serialises pushers, so a relaxed load followed by a release store counts up safely.
    // The release pairs with the acquire in arrivals().
    entry.arrival = m_arrivals.load(std::memory_order_relaxed) + 1;
    m_arrivals.store(entry.arrival, std::memory_order_release);
    std::deque<QueueEntry> &entries = m_waiting[entry.client];
    if (entries.empty())
        enterTurn(entry.client);
    entries.push_back(std::move(entry));
    if (wake == Wake::Later) {
        m_unwoken = true;
        return;
    }
    m_unwoken = false;
    m_ready.wakeOne();
}

void RequestQueue::enterTurn(quint64 client)
{
    const QString computer = computerOf(client);
    std::deque<quint64> &connections = m_connectionTurns[computer];
    if (connections.empty())
        m_turns.push_back(computer);
    connections.push_back(client);
}

void RequestQueue::putBack(QueueEntry entry)
{
    QMutexLocker lock(&m_mutex);
    if (m_stopped)
        return;
    std::deque<QueueEntry> &entries = m_waiting[entry.client];
    if (entries.empty())
        enterTurn(entry.client);
    // The entry goes ahead of entries that arrived after it, and keeps its arrival number.
    entries.push_front(std::move(entry));
}

void RequestQueue::wakeForLater()
{
    QMutexLocker lock(&m_mutex);
    if (!m_unwoken)
        return;
    m_unwoken = false;
    m_ready.wakeOne();
}

std::optional<QueueEntry> RequestQueue::take()
{
    QMutexLocker lock(&m_mutex);
    while (!m_stopped) {
        if (std::optional<QueueEntry> entry = next())
            return entry;
        m_ready.wait(&m_mutex);
    }
    return std::nullopt;
}

// The first computer in turn with an entry that may be taken; within it, the first connection.
std::optional<QueueEntry> RequestQueue::next()
{
    for (auto computer = m_turns.begin(); computer != m_turns.end(); ++computer) {
        std::deque<quint64> &connections = m_connectionTurns[*computer];
        // Index 1 holds the answer for large replies and index 0 the answer for the rest, so
        // m_mayStart is asked at most twice per computer on each pass.
        std::optional<bool> mayStart[2]; // the same for every connection of the computer
        for (auto connection = connections.begin(); connection != connections.end(); ++connection) {
            const QueueEntry &front = m_waiting[*connection].front();
            // Entries other than requests are never held back by StartCheck.
            if (front.kind == QueueEntry::Kind::Request) {
                std::optional<bool> &may = mayStart[front.large ? 1 : 0];
                if (!may)
                    may = !m_mayStart || m_mayStart(*connection, front.large);
                if (!*may)
                    continue;
            }
            return takeFrom(computer, connection);
        }
    }
    return std::nullopt;
}

QueueEntry RequestQueue::takeFrom(std::deque<QString>::iterator computer, std::deque<quint64>::iterator connection)
{
    const quint64 client = *connection;
    const QString name = *computer;
    std::deque<quint64> &connections = m_connectionTurns[name];
    const auto waiting = m_waiting.find(client);
    QueueEntry entry = std::move(waiting->second.front());
    waiting->second.pop_front();
    // The connection leaves its place and, if it still has entries waiting, rejoins at the back,
    // so the computer's other connections go first next time.
    connections.erase(connection);
    if (waiting->second.empty())
        m_waiting.erase(waiting);
    else
        connections.push_back(client);
    // The computer likewise goes to the back of m_turns, or drops out when none of its connections
    // wait. Example: with computers A then B waiting, serving A leaves the turns as B, A.
    m_turns.erase(computer);
    if (connections.empty())
        m_connectionTurns.remove(name);
    else
        m_turns.push_back(name);
    // The address is dropped when the close is taken, not when it is pushed.
    if (entry.kind == QueueEntry::Kind::ConnectionClosed)
        m_computers.erase(client);
    return entry;
}

// Clients never seen opening (a queue fed by hand) count as computers of their own.
QString RequestQueue::computerOf(quint64 client) const
{
    const auto known = m_computers.find(client);
    return known != m_computers.end() ? known->second : QStringLiteral("#%1").arg(client);
}

void RequestQueue::done(const QueueEntry &entry)
{
    // Only requests are told to m_taken.
    if (entry.kind == QueueEntry::Kind::Request && m_taken)
        m_taken(entry.client);
}

void RequestQueue::wake()
{
    QMutexLocker lock(&m_mutex);
    m_ready.wakeAll();
}

void RequestQueue::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
    m_waiting.clear();
    m_turns.clear();
    m_connectionTurns.clear();
    m_computers.clear();
    m_ready.wakeAll();
}
