#include "requestqueue.h"

void RequestQueue::push(QueueEntry entry)
{
    QMutexLocker lock(&m_mutex);
    if (m_stopped)
        return;
    m_entries.push_back(std::move(entry));
    m_ready.wakeOne();
}

std::optional<QueueEntry> RequestQueue::take()
{
    QMutexLocker lock(&m_mutex);
    while (m_entries.empty() && !m_stopped)
        m_ready.wait(&m_mutex);
    if (m_stopped)
        return std::nullopt;
    QueueEntry entry = std::move(m_entries.front());
    m_entries.pop_front();
    return entry;
}

void RequestQueue::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
    m_entries.clear();
    m_ready.wakeAll();
}
