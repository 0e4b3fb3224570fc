#pragma once

#include <QAbstractSocket>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>

#include <chrono>

// Every connection the server holds, of all peers together, so that it never runs out of
// descriptors: at the cap, the connection silent the longest that has no login is closed to make
// room, and a real desk gets in. A connection counts from its acceptance until its socket is
// destroyed, its TLS handshake included. Lives on the network thread.
class TotalCap final : public QObject
{
public:
    enum class Verdict
    {
        Admit,
        MakeRoom, // admit once `victim` is closed
        Refuse    // every connection has a login
    };
    struct Decision
    {
        Verdict verdict = Verdict::Admit;
        QAbstractSocket *victim = nullptr;
        bool tell = false; // the first time the cap is met in RefusalQuiet
    };

    // Meeting the cap is told of at most this often, so it cannot fill the log.
    static constexpr std::chrono::minutes RefusalQuiet{1};

    explicit TotalCap(QObject *parent) : QObject(parent) { m_clock.start(); }

    void setLimit(int total) { m_limit = total; } // 0: no cap
    int limit() const { return m_limit; }
    // For one connection more. The victim no longer counts from here on.
    Decision consider();
    // Whether meeting the cap another way (no descriptor left) is to be told now.
    bool tellNow();
    // Counts the socket of an admitted connection until it is destroyed.
    void track(QAbstractSocket *socket);
    void heard(QAbstractSocket *socket); // bytes arrived on it
    void loggedIn(QAbstractSocket *socket);

private:
    struct Entry
    {
        qint64 lastHeard = 0; // m_clock's milliseconds
        bool loggedIn = false;
    };

    QAbstractSocket *silentLongest() const;

    int m_limit = 0;
    QElapsedTimer m_clock;
    QHash<QAbstractSocket *, Entry> m_sockets;
    QDeadlineTimer m_quietUntil; // expired when new: the first time is told
};
