#include "requestqueue.h"

RequestQueue::RequestQueue(TakenHandler taken) : m_taken(std::move(taken)) {}

void RequestQueue::push(QueueEntry entry)
{
    QMutexLocker lock(&m_mutex);
    if (m_stopped)
        return;
    std::deque<QueueEntry> &entries = m_waiting[entry.client];
    if (entries.empty())
        m_turns.push_back(entry.client);
    entries.push_back(std::move(entry));
    m_ready.wakeOne();
}

std::optional<QueueEntry> RequestQueue::take()
{
    QMutexLocker lock(&m_mutex);
    while (m_turns.empty() && !m_stopped)
        m_ready.wait(&m_mutex);
    if (m_stopped)
        return std::nullopt;
    const quint64 client = m_turns.front();
    m_turns.pop_front();
    const auto waiting = m_waiting.find(client);
    QueueEntry entry = std::move(waiting->second.front());
    waiting->second.pop_front();
    if (waiting->second.empty())
        m_waiting.erase(waiting);
    else
        m_turns.push_back(client);
    return entry;
}

void RequestQueue::done(const QueueEntry &entry)
{
    if (entry.kind == QueueEntry::Kind::Request && m_taken)
        m_taken(entry.client);
}

void RequestQueue::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
    m_waiting.clear();
    m_turns.clear();
    m_ready.wakeAll();
}
