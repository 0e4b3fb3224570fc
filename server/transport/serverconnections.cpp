#include "serverconnections.h"

#include "cappedlistener.h"
#include "computer.h"
#include "idlebuffers.h"

#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

// What a held-back socket may still buffer, and what one read takes. Over TLS each of the socket's
// buffers (encrypted, in OpenSSL, decrypted) holds about this much of a stalled peer, so it is
// kept small: hundreds of stalled peers must not add up to hundreds of megabytes.
constexpr qint64 ReadChunk = 16 * 1024;
// What the system may buffer of a connection's replies. Bytes it took count as taken, so its
// buffers, which grow to megabytes on their own, would let a computer that reads nothing park
// many replies beyond its budget; a LAN needs far less to keep the line full.
constexpr int SystemSendBuffer = 128 * 1024;
// A closed connection's TLS state and socket buffers, roughly, for handing memory back.
constexpr qint64 ConnectionMemory = 64 * 1024;
// What a finished handshake leaves freed, roughly: a burst of handshakes at once held that much
// each, and the C library keeps it unless told to hand it back.
constexpr qint64 HandshakeMemory = 96 * 1024;
// A failed accept (no descriptor left) is tried again after this, not at once and for ever.
constexpr std::chrono::seconds AcceptPause{1};

// Peers that reach a dual-stack socket appear as ::ffff:a.b.c.d; show the IPv4 form.
QString dottedAddress(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

MessageServer::Crowding crowding(TotalCap::Verdict verdict)
{
    switch (verdict) {
    case TotalCap::Verdict::AllLoggedIn:
        return MessageServer::Crowding::AllLoggedIn;
    case TotalCap::Verdict::NoneToClose:
        return MessageServer::Crowding::NoneToClose;
    case TotalCap::Verdict::Admit:
    case TotalCap::Verdict::MakeRoom:
        break;
    }
    return MessageServer::Crowding::RoomMade;
}

QTimer *singleShotTimer(QObject *parent, std::chrono::milliseconds interval)
{
    auto *timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(interval);
    return timer;
}

// The socket that carries a TLS socket's encrypted bytes: Qt makes it the TLS socket's child.
QTcpSocket *encryptedCarrier(QSslSocket *socket)
{
    return socket->findChild<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

template <typename Listener>
Listener *ServerConnections::makeListener()
{
    auto *listener = new CappedListener<Listener>(
        Admission{*m_cap, *m_total, [this](const QString &computer) { refuse(computer); },
                  [this](QAbstractSocket *victim) { makeRoom(victim); },
                  [this](const TotalCap::Decision &decision) {
                      if (!m_silent)
                          Q_EMIT m_owner.connectionsFull(crowding(decision.verdict), m_total->limit());
                  },
                  [this](QAbstractSocket *socket) {
                      if (auto *tlsSocket = qobject_cast<QSslSocket *>(socket))
                          m_tlsContext.adopt(tlsSocket);
                  }},
        this);
    listener->setListenBacklogSize(1024); // a burst of reconnecting clients must not wait for SYN retries
    // Qt counts unfinished handshakes against this cap and stops accepting at it: a few silent
    // connections would lock every desk out. Each handshake is bounded by its timeout instead.
    listener->setMaxPendingConnections(std::numeric_limits<int>::max());
    connect(listener, &QTcpServer::acceptError, this, [this, listener] { acceptFailed(listener); });
    return listener;
}

// Out of descriptors: Qt stops accepting. Try again in a moment rather than at once (a busy loop)
// or never (no desk could connect again).
void ServerConnections::acceptFailed(QTcpServer *listener)
{
    listener->pauseAccepting();
    QTimer::singleShot(AcceptPause, listener, [listener] { listener->resumeAccepting(); });
    if (!m_silent && m_total->tellNow())
        Q_EMIT m_owner.connectionsFull(MessageServer::Crowding::NoDescriptor, m_total->limit());
}

bool ServerConnections::listen(const QHostAddress &address, quint16 port, const ConnectionLimits &limits,
                               const tls::Identity &identity)
{
    if (m_server || !identity.isValid())
        return false;
    m_limits = limits;
    m_cap->setLimit(limits.connectionsPerAddress);
    m_total->setLimit(limits.totalConnections);
    // Made anew for every listen: closing deletes it, and with it every handshake still going on.
    m_server = makeListener<QSslServer>();
    m_server->setSslConfiguration(tls::serverConfiguration(identity));
    m_server->setHandshakeTimeout(int(limits.handshakeTimeout.count()));
    // Without it the handshake's small records wait for delayed acknowledgements, some 40 ms each.
    connect(m_server, &QSslServer::startedEncryptionHandshake, this, [this](QSslSocket *socket) {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_tlsContext.begun(socket, m_server);
    });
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
    m_plainServer = makeListener<QTcpServer>();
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
    m_tlsContext.forget();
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
    if (m_unflushed.empty() || m_unflushed.back() != client)
        m_unflushed.push_back(client);
    if (m_owner.unsentBytes(client) >= m_limits.unsentBytes && !connection->unsentTimer->isActive())
        connection->unsentTimer->start();
}

// A socket would encrypt and write only in a turn of the loop of its own, one more hop per reply.
// Flushing may report bytes written at once, and that may close connections: each is looked up.
void ServerConnections::flush()
{
    std::vector<quint64> clients;
    clients.swap(m_unflushed);
    for (quint64 client : clients) {
        if (Connection *connection = find(client))
            connection->socket->flush();
    }
}

void ServerConnections::release(quint64 client)
{
    Connection *connection = find(client);
    if (!connection || connection->held == 0)
        return;
    --connection->held;
    read(client);
}

void ServerConnections::trust(quint64 client)
{
    if (Connection *connection = find(client))
        m_total->loggedIn(connection->socket);
}

void ServerConnections::accept(QTcpServer *listener)
{
    while (QTcpSocket *socket = listener->nextPendingConnection()) {
        socket->setParent(this);
        socket->setReadBufferSize(ReadChunk);
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, SystemSendBuffer);
        const quint64 client = m_nextClient++;
        const QString address = dottedAddress(socket->peerAddress());
        const QString computer = computerOf(socket->peerAddress());
        Connection connection{socket,
                              framing::FrameParser(m_limits.messageBytes),
                              singleShotTimer(socket, m_limits.messageTimeout),
                              singleShotTimer(socket, m_limits.unsentTimeout),
                              address,
                              computer};
        connect(connection.messageTimer, &QTimer::timeout, this,
                [this, client] { expel(client, MessageServer::Expulsion::UnfinishedMessage); });
        connect(connection.unsentTimer, &QTimer::timeout, this, [this, client] {
            if (m_owner.unsentBytes(client) >= m_limits.unsentBytes)
                expel(client, MessageServer::Expulsion::RepliesNotTaken);
        });
        m_connections.emplace(client, std::move(connection));
        connect(socket, &QTcpSocket::readyRead, this, [this, client] {
            if (Connection *connection = find(client)) {
                connection->decrypted = true;
                connection->rawPending = false;
            }
            read(client);
        });
        releaseBuffersWhileIdle(socket);
        if (auto *tlsSocket = qobject_cast<QSslSocket *>(socket)) {
            if (QTcpSocket *carrier = encryptedCarrier(tlsSocket))
                releaseBuffersWhileIdle(carrier);
            m_memory->released(HandshakeMemory);
            // What TLS has encrypted may still wait in the socket: progress is what went out on the wire.
            connect(tlsSocket, &QSslSocket::encryptedBytesWritten, this, [this, client] { written(client); });
            // A record TLS cannot take (forged, too long, a clear-text alert) ends the session for
            // good, but Qt leaves the socket open: it would wait for the message clock. Queued, since
            // the error may come from inside a write of ours.
            connect(
                tlsSocket, &QAbstractSocket::errorOccurred, this, [this, client] { drop(client); },
                Qt::QueuedConnection);
            watchRawBytes(client, encryptedCarrier(tlsSocket));
        } else {
            connect(socket, &QTcpSocket::bytesWritten, this, [this, client] { written(client); });
            watchRawBytes(client, socket);
        }
        connect(socket, &QTcpSocket::disconnected, this, [this, client] { drop(client); });
        m_owner.addClient(client, address, computer);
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
        countUnfinished(*connection);
        if (!message) {
            if (!readMore(client, *connection))
                break;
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
    if (messageTaken)
        deliverAfterThisTurn();
    watchMessageTime(client, messageTaken);
}

// Said once the sockets that are ready now have all been read, so what came from all of them
// reaches the receiver together.
void ServerConnections::deliverAfterThisTurn()
{
    if (std::exchange(m_deliveryDue, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_deliveryDue = false;
            if (!m_silent)
                Q_EMIT m_owner.messagesDelivered();
        },
        Qt::QueuedConnection);
}

// One more read into the parser; false when there is nothing to read, or no room for more of a
// message that has begun. A connection that holds no part of a message may always take one read,
// so a desk's requests go on whatever others hold.
bool ServerConnections::readMore(quint64 client, Connection &connection)
{
    if (connection.socket->bytesAvailable() == 0)
        return false;
    const auto waiting = std::find(m_waitingRoom.begin(), m_waitingRoom.end(), client);
    if (connection.parser.inMessage() && m_unfinished >= m_limits.unfinishedBytesTotal) {
        if (waiting == m_waitingRoom.end())
            m_waitingRoom.push_back(client);
        return false;
    }
    if (waiting != m_waitingRoom.end())
        m_waitingRoom.erase(waiting);
    connection.parser.append(connection.socket->read(ReadChunk));
    countUnfinished(connection);
    return true;
}

void ServerConnections::countUnfinished(Connection &connection)
{
    const qint64 now = connection.parser.buffered();
    const qint64 freed = connection.unfinished - now;
    m_unfinished -= freed;
    connection.unfinished = now;
    if (freed <= 0)
        return;
    m_memory->released(freed);
    if (!m_waitingRoom.empty() && m_unfinished < m_limits.unfinishedBytesTotal)
        QMetaObject::invokeMethod(this, [this] { readWaitingForRoom(); }, Qt::QueuedConnection);
}

// The first to wait read first, so a message that began later cannot take the room from it.
void ServerConnections::readWaitingForRoom()
{
    while (!m_waitingRoom.empty() && m_unfinished < m_limits.unfinishedBytesTotal) {
        const quint64 client = m_waitingRoom.front();
        read(client);
        if (!m_waitingRoom.empty() && m_waitingRoom.front() == client)
            break; // still waiting: the room is full again
    }
}

bool ServerConnections::heldBack(quint64 client, const Connection &connection) const
{
    return (m_limits.heldMessages > 0 && connection.held >= m_limits.heldMessages) ||
           m_owner.unsentBytes(client) >= m_limits.unsentBytes || m_owner.addressAtBudget(client);
}

// Over TLS, bytes that give no data yet are part of a record still on its way: the message clock
// runs from them.
void ServerConnections::watchRawBytes(quint64 client, QTcpSocket *carrier)
{
    if (!carrier)
        return;
    // Connected after Qt's own handler, so whatever the bytes gave has been read by now.
    connect(carrier, &QTcpSocket::readyRead, this, [this, client] { rawArrived(client); });
}

void ServerConnections::rawArrived(quint64 client)
{
    Connection *connection = find(client);
    if (!connection)
        return;
    if (!qobject_cast<QSslSocket *>(connection->socket))
        return;
    connection->rawPending = !connection->decrypted;
    connection->decrypted = false;
    if (connection->rawPending)
        watchMessageTime(client, false);
}

// The time runs from a message's first byte, however slowly the rest comes, and only while the
// connection is read: a message we do not read cannot be the peer's fault. Waiting for room among
// all connections' unfinished messages does not stop it, or a few stalled peers would hold it.
void ServerConnections::watchMessageTime(quint64 client, bool messageTaken)
{
    Connection *connection = find(client);
    if (!connection)
        return;
    QTimer *timer = connection->messageTimer;
    const bool begun = connection->parser.inMessage() || connection->rawPending;
    if (!begun || heldBack(client, *connection))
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
    const MessageServer::Unsent left = m_owner.takeWritten(client, sent);
    m_memory->released(sent);
    const QString computer = connection->computer;
    if (left.connection < m_limits.unsentBytes) {
        connection->unsentTimer->stop();
        read(client); // it may have been held back by its replies
    }
    if (left.addressFreed)
        readAllOf(computer);
    if (left.anyFreed && !m_silent)
        Q_EMIT m_owner.repliesTaken();
}

// The computer's connections were held back by their replies together.
void ServerConnections::readAllOf(const QString &computer)
{
    std::vector<quint64> clients;
    for (const auto &[client, connection] : m_connections) {
        if (connection.computer == computer)
            clients.push_back(client);
    }
    for (quint64 client : clients)
        read(client);
}

void ServerConnections::refuse(const QString &computer)
{
    if (!m_silent)
        Q_EMIT m_owner.connectionRefused(computer, m_cap->limit());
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
    const QString computer = connection->computer;
    const bool heldByAddress = m_owner.addressAtBudget(client);
    m_memory->released(connection->unfinished + m_owner.unsentBytes(client) + ConnectionMemory);
    m_unfinished -= connection->unfinished;
    m_waitingRoom.erase(std::remove(m_waitingRoom.begin(), m_waitingRoom.end(), client), m_waitingRoom.end());
    m_connections.erase(client);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater(); // its timers with it
    m_owner.removeClient(client);
    if (!m_silent)
        Q_EMIT m_owner.clientDisconnected(client);
    if (heldByAddress)
        QMetaObject::invokeMethod(
            this, [this, computer] { readAllOf(computer); }, Qt::QueuedConnection);
    if (!m_waitingRoom.empty())
        QMetaObject::invokeMethod(this, [this] { readWaitingForRoom(); }, Qt::QueuedConnection);
}

// At the total cap: the victim goes, whether it is a client yet or still in its handshake.
void ServerConnections::makeRoom(QAbstractSocket *victim)
{
    const auto numbered = std::find_if(m_connections.begin(), m_connections.end(),
                                       [victim](const auto &entry) { return entry.second.socket == victim; });
    if (numbered != m_connections.end()) {
        drop(numbered->first);
        return;
    }
    victim->abort();
    victim->deleteLater();
}

ServerConnections::Connection *ServerConnections::find(quint64 client)
{
    const auto it = m_connections.find(client);
    return it == m_connections.end() ? nullptr : &it->second;
}
