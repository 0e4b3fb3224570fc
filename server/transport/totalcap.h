#pragma once

#include <QAbstractSocket>
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <map>

// Every connection the server holds, of all peers together, so that it never runs out of
// descriptors. At the cap a connection without a login is closed to make room: the newest of the
// computer holding the most of them, so one that floods the server loses its own and a desk
// waiting on its login page stays. A computer with only a few connections keeps them; then the
// new connection is closed instead. A connection counts from its acceptance until its socket is
// destroyed, its TLS handshake included. Lives on the network thread.
class TotalCap final : public QObject
{
public:
    enum class Verdict
    {
        Admit,
        MakeRoom,    // admit once `victim` is closed
        AllLoggedIn, // every connection has a login: the new one is closed
        NoneToClose  // the new one's computer holds the most without a login, or none holds more than
                     // a few: the new one is closed
    };
    struct Decision
    {
        Verdict verdict = Verdict::Admit;
        QAbstractSocket *victim = nullptr;
        bool tell = false; // the first time the cap is met in RefusalQuiet
    };

    // Meeting the cap is told of at most this often, so it cannot fill the log.
    static constexpr std::chrono::minutes RefusalQuiet{1};
    // Connections without a login a computer may hold and never lose to the cap: a desk holds one,
    // and briefly two while it reconnects.
    static constexpr int FewConnections = 2;

    explicit TotalCap(QObject *parent) : QObject(parent) {}

    void setLimit(int total) { m_limit = total; } // 0: no cap
    int limit() const { return m_limit; }
    // For one connection more, from `computer` (computerOf()). The victim no longer counts from
    // here on.
    Decision consider(const QString &computer);
    // Whether meeting the cap another way (no descriptor left) is to be told now.
    bool tellNow();
    // Counts the socket of an admitted connection until it is destroyed.
    void track(QAbstractSocket *socket, const QString &computer);
    void loggedIn(QAbstractSocket *socket);

private:
    struct Entry
    {
        QString computer;
        quint64 order = 0; // of acceptance
        bool loggedIn = false;
    };
    using Waiting = std::map<quint64, QAbstractSocket *>; // without a login, by acceptance

    void forget(QAbstractSocket *socket);
    void stopWaiting(const Entry &entry);

    int m_limit = 0;
    quint64 m_accepted = 0;
    QHash<QAbstractSocket *, Entry> m_sockets;
    QHash<QString, Waiting> m_waiting; // computers with connections without a login
    QDeadlineTimer m_quietUntil;       // expired when new: the first time is told
};
