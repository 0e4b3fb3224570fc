#include "serverconnections.h"

#include "cappedlistener.h"

#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <limits>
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

void prepareListener(QTcpServer *listener)
{
    listener->setListenBacklogSize(1024); // a burst of reconnecting clients must not wait for SYN retries
    // Qt counts unfinished handshakes against this cap and stops accepting at it: a few silent
    // connections would lock every desk out. Each handshake is bounded by its timeout instead.
    listener->setMaxPendingConnections(std::numeric_limits<int>::max());
}

} // namespace

bool ServerConnections::listen(const QHostAddress &address, quint16 port, const ConnectionLimits &limits,
                               const tls::Identity &identity)
{
    if (m_server || !identity.isValid())
        return false;
    m_limits = limits;
    m_cap->setLimit(limits.connectionsPerAddress);
    // Made anew for every listen: closing deletes it, and with it every handshake still going on.
    m_server = new CappedListener<QSslServer>(*m_cap, [this](const QHostAddress &peer) { refuse(peer); }, this);
    prepareListener(m_server);
    m_server->setSslConfiguration(tls::serverConfiguration(identity));
    m_server->setHandshakeTimeout(int(limits.handshakeTimeout.count()));
    // Without it the handshake's small records wait for delayed acknowledgements, some 40 ms each.
    connect(m_server, &QSslServer::startedEncryptionHandshake, this,
            [](QSslSocket *socket) { socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    // Not newConnection: that comes when the handshake begins, before the socket is handed out.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] { accept(m_server); });
    if (m_server->listen(address, port))
        return true;
    delete m_server;
    m_server = nullptr;
    return false;
}

bool ServerConnections::listenPlain(const QHostAddress &address, quint16 port)
{
    if (!m_server || m_plainServer)
        return false;
    m_plainServer = new CappedListener<QTcpServer>(*m_cap, [this](const QHostAddress &peer) { refuse(peer); }, this);
    prepareListener(m_plainServer);
    connect(m_plainServer, &QTcpServer::pendingConnectionAvailable, this, [this] { accept(m_plainServer); });
    if (m_plainServer->listen(address, port))
        return true;
    delete m_plainServer;
    m_plainServer = nullptr;
    return false;
}

quint16 ServerConnections::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

quint16 ServerConnections::plainPort() const
{
    return m_plainServer ? m_plainServer->serverPort() : 0;
}

void ServerConnections::close()
{
    delete m_server;
    m_server = nullptr;
    delete m_plainServer;
    m_plainServer = nullptr;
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
    connection->inSocket += framed.size();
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

void ServerConnections::accept(QTcpServer *listener)
{
    while (QTcpSocket *socket = listener->nextPendingConnection()) {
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
        // What TLS has encrypted may still wait in the socket: progress is what went out on the wire.
        if (auto *tlsSocket = qobject_cast<QSslSocket *>(socket))
            connect(tlsSocket, &QSslSocket::encryptedBytesWritten, this, [this, client] { written(client); });
        else
            connect(socket, &QTcpSocket::bytesWritten, this, [this, client] { written(client); });
        connect(socket, &QTcpSocket::disconnected, this, [this, client] { drop(client); });
        const QString address = dottedAddress(socket->peerAddress());
        m_owner.addClient(client, address);
        if (!m_silent)
            Q_EMIT m_owner.clientConnected(client, address);
        // A peer that closed before we looked sends no disconnected signal any more.
        if (socket->state() != QAbstractSocket::ConnectedState)
            drop(client);
        else if (socket->bytesAvailable() > 0) // a request that came with the end of the handshake
            read(client);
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

// Counted from what the socket still holds, so TLS records and their overhead need no bookkeeping.
void ServerConnections::written(quint64 client)
{
    Connection *connection = find(client);
    if (!connection)
        return;
    QTcpSocket *socket = connection->socket;
    qint64 waiting = socket->bytesToWrite();
    if (auto *tlsSocket = qobject_cast<QSslSocket *>(socket))
        waiting += tlsSocket->encryptedBytesToWrite();
    const qint64 sent = connection->inSocket - std::min(connection->inSocket, waiting);
    connection->inSocket -= sent;
    if (m_owner.takeWritten(client, sent) < m_limits.unsentBytes) {
        connection->unsentTimer->stop();
        read(client); // it may have been held back by its replies
    }
}

void ServerConnections::refuse(const QHostAddress &peer)
{
    if (!m_silent)
        Q_EMIT m_owner.connectionRefused(dottedAddress(peer), m_cap->limit());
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
