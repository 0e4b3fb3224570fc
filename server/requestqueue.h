#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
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
        Settled, // a password check of this client's, done off the worker
        Expelled, // the transport closed the connection for being stuck; `line` says why
        CopyDone  // the daily copy's thread finished; no client
    };
    Kind kind = Kind::Request;
    quint64 client = 0;
    QByteArray text; // requests only
    QString address; // opened connections only: the computer the connection comes from
    QString line{};  // expulsions only: the log line, logged within the computer's share of refusal lines
    quint64 arrival = 0; // set by push(): 1 for the first entry queued, then counting up
    bool large = false;  // its reply turned out large at a moment when large ones had to wait
};

// Filled by the transport's threads, emptied by the one worker. Each client's entries are taken
// in their arrival order; the computers take turns, and within a computer its connections: a
// computer with many connections and many requests waiting delays another by one request at a
// time, not by all of them. A request of a computer that may not start one now (its replies are
// not taken) waits, and the others go on. The lock is held only while an entry is appended or
// taken, never while it is worked on.
class RequestQueue final
{
public:
    // Told of every request the worker starts on (done): it no longer waits for its turn.
    using TakenHandler = std::function<void(quint64 client)>;
    // Whether a request of the client's may be started now, one known to give a large reply or
    // another; asked under the queue's lock.
    using StartCheck = std::function<bool(quint64 client, bool large)>;
    explicit RequestQueue(TakenHandler taken = {}, StartCheck mayStart = {});

    enum class Wake
    {
        Now,
        Later // at wakeForLater(): the pusher has more to push, and the worker takes them in one go
    };
    void push(QueueEntry entry, Wake wake = Wake::Now);
    // Wakes the worker for what was pushed with Wake::Later.
    void wakeForLater();

    // Waits for the next entry that may be taken; nothing once the queue has been stopped.
    std::optional<QueueEntry> take();
    // A taken entry is being worked on. Not said on take: an entry held back for its client's
    // password check still waits, and still counts against what the client may have queued.
    void done(const QueueEntry &entry);
    // What StartCheck says may have changed.
    void wake();
    // A taken request goes back before the client's others, to be started again when StartCheck
    // allows (entry.large says what to ask).
    void putBack(QueueEntry entry);

    // Wakes the worker for good; entries still queued are dropped.
    void stop();

    // From any thread: how many entries have been queued so far, the arrival of the latest.
    quint64 arrivals() const { return m_arrivals.load(std::memory_order_acquire); }

private:
    std::optional<QueueEntry> next();
    void enterTurn(quint64 client); // with the client's first entry waiting
    QueueEntry takeFrom(std::deque<QString>::iterator computer, std::deque<quint64>::iterator connection);
    QString computerOf(quint64 client) const;

    TakenHandler m_taken;
    StartCheck m_mayStart;
    QMutex m_mutex;
    QWaitCondition m_ready;
    std::unordered_map<quint64, std::deque<QueueEntry>> m_waiting; // per client, oldest first
    std::unordered_map<quint64, QString> m_computers;               // of the clients seen opening
    // Computers with entries waiting, the next to be served first; each with its connections
    // that have entries waiting, in the same way.
    std::deque<QString> m_turns;
    QHash<QString, std::deque<quint64>> m_connectionTurns;
    bool m_stopped = false;
    bool m_unwoken = false; // entries were pushed with Wake::Later since the last wake
    std::atomic<quint64> m_arrivals{0};
};
