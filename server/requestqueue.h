#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <deque>
#include <optional>

// One entry of the request queue. A request's text is "<client number>@@<request>"; the opening
// and closing of a connection pass through the same queue so that they keep their place among
// that client's requests.
struct QueueEntry
{
    enum class Kind
    {
        Request,
        ConnectionOpened,
        ConnectionClosed,
        Settled // a password check of this client's, done off the worker
    };
    Kind kind = Kind::Request;
    quint64 client = 0;
    QByteArray text; // requests only
    QString address; // opened connections only
};

// Filled by the transport's threads, emptied by the one worker in arrival order. The lock is held
// only while an entry is appended or taken, never while it is worked on.
class RequestQueue final
{
public:
    void push(QueueEntry entry);

    // Waits for the oldest entry; nothing once the queue has been stopped.
    std::optional<QueueEntry> take();

    // Wakes the worker for good; entries still queued are dropped.
    void stop();

private:
    QMutex m_mutex;
    QWaitCondition m_ready;
    std::deque<QueueEntry> m_entries;
    bool m_stopped = false;
};
