#pragma once

#include "deferrer.h"
#include "passwordpool.h"
#include "requestqueue.h"

#include <QHash>

#include <deque>

// The connections whose request waits for work off the worker, and what arrived on them
// meanwhile. Used on the worker's thread; the pool reports each finished job through the
// request queue, so the settlement takes its turn among the other connections' requests.
class Settlements final : public Deferrer
{
public:
    explicit Settlements(RequestQueue &queue) : m_queue(queue) {}

    void defer(const Request &request, std::function<void()> offWorker, Settlement settle) override;

    bool holds(quint64 client) const { return m_pending.contains(client); }
    void hold(QueueEntry entry);

    struct Settled
    {
        QStringList fields; // of the deferred request
        Settlement settle;
        std::deque<QueueEntry> held; // arrived since, oldest first
    };
    // The client's deferred request, which no longer holds anything back.
    Settled take(quint64 client);

private:
    RequestQueue &m_queue;
    QHash<quint64, Settled> m_pending;
    PasswordPool m_pool; // last: its threads end before the rest goes
};
