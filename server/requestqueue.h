#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>

// One entry of the request queue: a request as the client sent it, on the connection `client`. The
// opening and closing of a connection pass through the same queue so that they keep their place
// among that client's requests.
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

// Filled by the transport's threads, emptied by the one worker. Each client's entries are taken
// in their arrival order, the clients in turn: a client with many requests waiting delays another
// client by one request at a time, not by all of them. The lock is held only while an entry is
// appended or taken, never while it is worked on.
class RequestQueue final
{
public:
    // Told of every request the worker starts on (done): it no longer waits for its turn.
    using TakenHandler = std::function<void(quint64 client)>;
    explicit RequestQueue(TakenHandler taken = {});

    void push(QueueEntry entry);

    // Waits for the next entry; nothing once the queue has been stopped.
    std::optional<QueueEntry> take();
    // A taken entry is being worked on. Not said on take: an entry held back for its client's
    // password check still waits, and still counts against what the client may have queued.
    void done(const QueueEntry &entry);

    // Wakes the worker for good; entries still queued are dropped.
    void stop();

private:
    TakenHandler m_taken;
    QMutex m_mutex;
    QWaitCondition m_ready;
    std::unordered_map<quint64, std::deque<QueueEntry>> m_waiting; // per client, oldest first
    std::deque<quint64> m_turns; // clients with entries waiting, the next to be served first
    bool m_stopped = false;
};
