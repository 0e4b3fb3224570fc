/*
 * Parks a deferred request, runs its job on the pool, and later hands back the request with what
 * queued behind it.
 */
#include "settlements.h"

#include "commandcontext.h"

void Settlements::defer(const Request &request, std::function<void()> offWorker, Settlement settle)
{
    const quint64 client = request.client;
    m_pending.insert(client, Settled{request.fields, std::move(settle), {}});
    // The job runs off the worker; a Settled entry then goes through the queue, so the worker
    // learns of it in turn.
    m_pool.start([&queue = m_queue, client, job = std::move(offWorker)] {
        job();
        queue.push({QueueEntry::Kind::Settled, client, {}, {}});
    });
}

void Settlements::hold(QueueEntry entry)
{
    m_pending[entry.client].held.push_back(std::move(entry));
}

Settlements::Settled Settlements::take(quint64 client)
{
    // Removes the entry, so holds turns false.
    return m_pending.take(client);
}
