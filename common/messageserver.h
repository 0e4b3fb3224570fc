#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include "framing.h"

#include <functional>

class ServerConnections;

// Listens for clients and exchanges framed messages with them. The sockets live on a thread of
// their own, so a long job in whoever handles the messages never stalls the network.
class MessageServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageServer)

public:
    explicit MessageServer(QObject *parent = nullptr);
    ~MessageServer() override; // closes every connection, stops its thread

    // Largest request accepted; takes effect at the next listen().
    void setMessageLimit(quint32 limit);

    bool listen(const QHostAddress &address, quint16 port); // port 0 = any free port
    quint16 serverPort() const;
    bool isListening() const;
    void close();

    // Queues the message for the network thread; never blocks. False: no such client, or empty message.
    bool sendToClient(quint64 client, const QByteArray &message);
    int clientCount() const;                     // -1 when not listening
    QList<quint64> clientList() const;           // in connection order
    QString clientAddress(quint64 client) const; // dotted IPv4, empty if unknown

Q_SIGNALS:
    // Emitted on the network thread; receivers elsewhere get them queued.
    void clientConnected(quint64 client, const QString &address);
    void clientDisconnected(quint64 client);
    void messageReceived(quint64 client, const QByteArray &message);

private:
    friend class ServerConnections;

    void runOnNetworkThread(const std::function<void()> &job) const;
    void addClient(quint64 client, const QString &address);
    void removeClient(quint64 client);

    QThread m_thread;
    ServerConnections *m_connections = nullptr;

    mutable QMutex m_mutex; // guards everything below
    quint32 m_limit = framing::ServerRequestLimit;
    bool m_listening = false;
    quint16 m_port = 0;
    QList<quint64> m_clients;
    QHash<quint64, QString> m_addresses;
};
