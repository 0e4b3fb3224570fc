#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include "connectionlimits.h"
#include "tls.h"

#include <functional>
#include <vector>

class ServerConnections;

// Listens for clients and exchanges framed messages with them inside TLS; a plain listener is
// opened only on request. The sockets live on a thread of
// their own, so a long job in whoever handles the messages never stalls the network. No client,
// nor computer, can make it hold more than its limits: past them it is simply not read for a
// while, and whoever builds replies asks mayStartReply() first.
class MessageServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageServer)

public:
    // Why the server closed a connection that stayed stuck.
    enum class Expulsion
    {
        UnfinishedMessage, // a message not complete within its time
        RepliesNotTaken    // replies left unread at the cap for too long
    };
    Q_ENUM(Expulsion)

    // Why a connection was closed, or not taken, at ConnectionLimits::totalConnections.
    enum class Crowding
    {
        RoomMade,    // the newest connection without a login of the computer holding the most of them
                     // was closed for the new one
        AllLoggedIn, // every connection has a login: the new one was closed
        NoneToClose, // the new one's computer held the most without a login, or none more than a few:
                     // the new one was closed
        NoDescriptor // the system had no descriptor left to accept one
    };
    Q_ENUM(Crowding)

    explicit MessageServer(QObject *parent = nullptr);
    ~MessageServer() override; // closes every connection, stops its thread

    // Take effect at the next listen().
    void setLimits(const ConnectionLimits &limits);
    void setIdentity(const tls::Identity &identity);

    // TLS 1.3 with the identity; false without one. Port 0 = any free port.
    bool listen(const QHostAddress &address, quint16 port);
    // Also accepts plain connections, for tools that cannot speak TLS; only after listen().
    bool listenPlain(const QHostAddress &address, quint16 port);
    quint16 serverPort() const;
    quint16 plainPort() const; // 0 when there is no plain listener
    bool isListening() const;
    void close();

    // Queues the message for the network thread; never blocks. False: no such client, or empty message.
    bool sendToClient(quint64 client, const QByteArray &message);
    // From any thread, once per received message when ConnectionLimits::heldMessages is set.
    void messageDone(quint64 client);
    // The same, taken with the next reply or at handOverNow(): one wake of the network thread for
    // both, where a reply is about to follow.
    void messageDoneWithNextReply(quint64 client);
    // Hands the network thread whatever waits for it; from any thread.
    void handOverNow();
    // What is known of a reply about to be built.
    enum class ReplySize
    {
        Unknown, // presumed small; a builder that finds it large asks again with Large
        Large
    };
    // From any thread: whether a reply for the client may be built now. No while its computer's
    // unsent replies are at their budget. While all of them are at theirs: no for a large one,
    // whoever asks; for another, only to a computer with nothing unsent, and only up to a little
    // past the total. repliesTaken() tells when that may have changed.
    bool mayStartReply(quint64 client, ReplySize size = ReplySize::Unknown) const;
    // From any thread: the client has logged in, so it is never closed to make room for another.
    void setLoggedIn(quint64 client);
    int clientCount() const;                     // -1 when not listening
    QList<quint64> clientList() const;           // in connection order
    QString clientAddress(quint64 client) const; // dotted IPv4, empty if unknown
    QString clientComputer(quint64 client) const; // computerOf() its address, empty if unknown

Q_SIGNALS:
    // Emitted on the network thread; receivers elsewhere get them queued.
    void clientConnected(quint64 client, const QString &address);
    void clientDisconnected(quint64 client);
    void messageReceived(quint64 client, const QByteArray &message);
    // After the last messageReceived of a turn of the network thread's loop: a receiver that
    // gathers messages may start on them now, in one go.
    void messagesDelivered();
    // Just before the clientDisconnected of a connection the server closed for being stuck.
    void clientExpelled(quint64 client, MessageServer::Expulsion why);
    // A computer (computerOf()) holds as many connections as ConnectionLimits::connectionsPerAddress
    // allows, and one more was closed at once; said at most once a minute per computer.
    void connectionRefused(const QString &computer, int limit);
    // All connections together reached ConnectionLimits::totalConnections, or the system's
    // descriptors ran out; said at most once a minute.
    void connectionsFull(MessageServer::Crowding why, int limit);
    // A computer's or all computers' unsent replies fell below their budget; from the network thread.
    void repliesTaken();

private:
    friend class ServerConnections;

    struct Peer
    {
        QString address;
        QString computer;  // computerOf(address): what the budget per computer counts by
        qint64 unsent = 0; // reply bytes handed over and not yet written to the socket's peer
    };

    // What is left unsent after bytes went out, and whether a budget freed up.
    struct Unsent
    {
        qint64 connection = 0;
        bool addressFreed = false; // its computer fell below its budget
        bool anyFreed = false;     // that, or its computer emptied, or all fell below a total
    };

    // What other threads hand the network thread: a reply to write, or (no bytes) a message done.
    struct Handover
    {
        quint64 client = 0;
        QByteArray framed;
    };

    enum class Wake
    {
        Now,
        Later // with the next handover that wakes it, or handOverNow()
    };
    void handOver(Handover handover, Wake wake);
    void takeHandovers(); // on the network thread
    void runOnNetworkThread(const std::function<void()> &job) const;
    void addClient(quint64 client, const QString &address, const QString &computer);
    void removeClient(quint64 client);
    qint64 unsentBytes(quint64 client) const;
    bool addressAtBudget(quint64 client) const;
    Unsent takeWritten(quint64 client, qint64 bytes);
    Unsent lessUnsent(QHash<quint64, Peer>::iterator peer, qint64 bytes); // with m_mutex held

    QThread m_thread;
    ServerConnections *m_connections = nullptr;

    // Handed over in call order and taken all at once: one turn of the network thread's loop
    // for whatever replies came meanwhile, not one for each.
    QMutex m_handoverMutex;
    std::vector<Handover> m_handovers;
    bool m_woken = false; // the network thread was asked to take them

    mutable QMutex m_mutex; // guards everything below
    ConnectionLimits m_limits;
    tls::Identity m_identity;
    bool m_listening = false;
    quint16 m_port = 0;
    quint16 m_plainPort = 0;
    QList<quint64> m_clients;
    QHash<quint64, Peer> m_peers;
    QHash<QString, qint64> m_unsentOfComputer; // computers with some unsent only
    qint64 m_unsentTotal = 0;
};
