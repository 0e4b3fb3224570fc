#include "serverconnections.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// What a held-back socket may still buffer, and what one read takes.
constexpr qint64 ReadChunk = 64 * 1024;

// Peers that reach a dual-stack socket appear as ::ffff:a.b.c.d; show the IPv4 form.
QString dottedAddress(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

QTimer *singleShotTimer(QObject *parent, std::chrono::milliseconds interval)
{
    auto *timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(interval);
    return timer;
}

} // namespace

bool ServerConnections::listen(const QHostAddress &address, quint16 port, const ConnectionLimits &limits)
{
    if (!m_server) {
        m_server = new QTcpServer(this);
        m_server->setListenBacklogSize(1024); // a burst of reconnecting clients must not wait for SYN retries
        connect(m_server, &QTcpServer::newConnection, this, &ServerConnections::accept);
    }
    if (m_server->isListening())
        return false;
    m_limits = limits;
    return m_server->listen(address, port);
}

quint16 ServerConnections::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

void ServerConnections::close()
{
    if (m_server)
        m_server->close();
    std::vector<quint64> open;
    for (const auto &entry : m_connections)
        open.push_back(entry.first);
    std::sort(open.begin(), open.end());
    for (quint64 client : open)
        drop(client);
}

void ServerConnections::send(quint64 client, const QByteArray &framed)
{
    // A client that left before its reply was ready simply does not get it.
    Connection *connection = find(client);
    if (!connection)
        return;
    connection->socket->write(framed);
    if (m_owner.unsentBytes(client) >= m_limits.unsentBytes && !connection->unsentTimer->isActive())
        connection->unsentTimer->start();
}

void ServerConnections::release(quint64 client)
{
    Connection *connection = find(client);
    if (!connection || connection->held == 0)
        return;
    --connection->held;
    read(client);
}

void ServerConnections::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        socket->setReadBufferSize(ReadChunk);
        const quint64 client = m_nextClient++;
        Connection connection{socket, framing::FrameParser(m_limits.messageBytes),
                              singleShotTimer(socket, m_limits.messageTimeout),
                              singleShotTimer(socket, m_limits.unsentTimeout)};
        connect(connection.messageTimer, &QTimer::timeout, this,
                [this, client] { expel(client, MessageServer::Expulsion::UnfinishedMessage); });
        connect(connection.unsentTimer, &QTimer::timeout, this, [this, client] {
            if (m_owner.unsentBytes(client) >= m_limits.unsentBytes)
                expel(client, MessageServer::Expulsion::RepliesNotTaken);
        });
        m_connections.emplace(client, std::move(connection));
        connect(socket, &QTcpSocket::readyRead, this, [this, client] { read(client); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, client](qint64 bytes) { written(client, bytes); });
        connect(socket, &QTcpSocket::disconnected, this, [this, client] { drop(client); });
        const QString address = dottedAddress(socket->peerAddress());
        m_owner.addClient(client, address);
        if (!m_silent)
            Q_EMIT m_owner.clientConnected(client, address);
        // A peer that closed before we looked sends no disconnected signal any more.
        if (socket->state() != QAbstractSocket::ConnectedState)
            drop(client);
    }
}

void ServerConnections::read(quint64 client, Caps caps)
{
    bool messageTaken = false;
    for (Connection *connection = find(client); connection; connection = find(client)) {
        if (caps == Caps::Keep && heldBack(client, *connection))
            break;
        std::optional<QByteArray> message = connection->parser.next();
        if (connection->parser.failed()) {
            drop(client);
            return;
        }
        if (!message) {
            if (connection->socket->bytesAvailable() == 0)
                break;
            connection->parser.append(connection->socket->read(ReadChunk));
            continue;
        }
        if (m_silent)
            return;
        messageTaken = true;
        if (m_limits.heldMessages > 0)
            ++connection->held;
        // Handlers may close connections, so the connection is looked up again after the signal.
        Q_EMIT m_owner.messageReceived(client, *message);
    }
    watchMessageTime(client, messageTaken);
}

bool ServerConnections::heldBack(quint64 client, const Connection &connection) const
{
    return (m_limits.heldMessages > 0 && connection.held >= m_limits.heldMessages) ||
           m_owner.unsentBytes(client) >= m_limits.unsentBytes;
}

// The time runs from a message's first byte, however slowly the rest comes, and only while the
// connection is read: a message we do not read cannot be the peer's fault.
void ServerConnections::watchMessageTime(quint64 client, bool messageTaken)
{
    Connection *connection = find(client);
    if (!connection)
        return;
    QTimer *timer = connection->messageTimer;
    if (!connection->parser.inMessage() || heldBack(client, *connection))
        timer->stop();
    else if (messageTaken || !timer->isActive())
        timer->start();
}

void ServerConnections::written(quint64 client, qint64 bytes)
{
    Connection *connection = find(client);
    if (!connection)
        return;
    if (m_owner.takeWritten(client, bytes) < m_limits.unsentBytes) {
        connection->unsentTimer->stop();
        read(client); // it may have been held back by its replies
    }
}

void ServerConnections::expel(quint64 client, MessageServer::Expulsion why)
{
    if (!find(client))
        return;
    if (!m_silent)
        Q_EMIT m_owner.clientExpelled(client, why);
    drop(client);
}

void ServerConnections::drop(quint64 client)
{
    Connection *connection = find(client);
    if (!connection)
        return;
    QTcpSocket *socket = connection->socket;
    if (!connection->parser.failed() && socket->bytesAvailable() > 0 &&
        socket->state() != QAbstractSocket::ConnectedState) {
        read(client, Caps::Ignore);
        if (!find(client))
            return;
    }
    m_connections.erase(client);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater(); // its timers with it
    m_owner.removeClient(client);
    if (!m_silent)
        Q_EMIT m_owner.clientDisconnected(client);
}

ServerConnections::Connection *ServerConnections::find(quint64 client)
{
    const auto it = m_connections.find(client);
    return it == m_connections.end() ? nullptr : &it->second;
}
