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

class ServerConnections;

// Listens for clients and exchanges framed messages with them inside TLS; a plain listener is
// opened only on request. The sockets live on a thread of
// their own, so a long job in whoever handles the messages never stalls the network. No client
// can make it hold more than its limits: past them that client is simply not read for a while.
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
    int clientCount() const;                     // -1 when not listening
    QList<quint64> clientList() const;           // in connection order
    QString clientAddress(quint64 client) const; // dotted IPv4, empty if unknown

Q_SIGNALS:
    // Emitted on the network thread; receivers elsewhere get them queued.
    void clientConnected(quint64 client, const QString &address);
    void clientDisconnected(quint64 client);
    void messageReceived(quint64 client, const QByteArray &message);
    // Just before the clientDisconnected of a connection the server closed for being stuck.
    void clientExpelled(quint64 client, MessageServer::Expulsion why);
    // A peer holds as many connections as ConnectionLimits::connectionsPerAddress allows, and one
    // more was closed at once; said at most once a minute per peer.
    void connectionRefused(const QString &address, int limit);

private:
    friend class ServerConnections;

    struct Peer
    {
        QString address;
        qint64 unsent = 0; // reply bytes handed over and not yet written to the socket's peer
    };

    void runOnNetworkThread(const std::function<void()> &job) const;
    void addClient(quint64 client, const QString &address);
    void removeClient(quint64 client);
    qint64 unsentBytes(quint64 client) const;
    qint64 takeWritten(quint64 client, qint64 bytes); // what is left unsent

    QThread m_thread;
    ServerConnections *m_connections = nullptr;

    mutable QMutex m_mutex; // guards everything below
    ConnectionLimits m_limits;
    tls::Identity m_identity;
    bool m_listening = false;
    quint16 m_port = 0;
    quint16 m_plainPort = 0;
    QList<quint64> m_clients;
    QHash<quint64, Peer> m_peers;
};
