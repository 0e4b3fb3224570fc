#include "messageserver.h"

#include "framing.h"

#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

// Peers that reach a dual-stack socket appear as ::ffff:a.b.c.d; show the IPv4 form.
QString dottedAddress(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

} // namespace

// Lives on the network thread and is only ever touched there.
class ServerConnections final : public QObject
{
public:
    explicit ServerConnections(MessageServer &owner) : m_owner(owner) {}

    bool listen(const QHostAddress &address, quint16 port, quint32 limit);
    quint16 port() const { return m_server ? m_server->serverPort() : 0; }
    void close();
    void send(quint64 client, const QByteArray &framed);
    void silence() { m_silent = true; }

private:
    struct Connection
    {
        QTcpSocket *socket;
        framing::FrameParser parser;
    };

    void accept();
    void read(quint64 client);
    void drop(quint64 client);

    MessageServer &m_owner;
    QTcpServer *m_server = nullptr;
    std::unordered_map<quint64, Connection> m_connections;
    quint64 m_nextClient = 1; // never reset, so a number is never given twice in a run
    quint32 m_limit = framing::ServerRequestLimit;
    bool m_silent = false;
};

bool ServerConnections::listen(const QHostAddress &address, quint16 port, quint32 limit)
{
    if (!m_server) {
        m_server = new QTcpServer(this);
        m_server->setListenBacklogSize(1024); // a burst of reconnecting clients must not wait for SYN retries
        connect(m_server, &QTcpServer::newConnection, this, &ServerConnections::accept);
    }
    if (m_server->isListening())
        return false;
    m_limit = limit;
    return m_server->listen(address, port);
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
    const auto it = m_connections.find(client);
    if (it != m_connections.end())
        it->second.socket->write(framed);
}

void ServerConnections::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        const quint64 client = m_nextClient++;
        m_connections.emplace(client, Connection{socket, framing::FrameParser(m_limit)});
        connect(socket, &QTcpSocket::readyRead, this, [this, client] { read(client); });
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

void ServerConnections::read(quint64 client)
{
    const auto it = m_connections.find(client);
    if (it == m_connections.end())
        return;
    QList<QByteArray> messages;
    const bool sound = it->second.parser.feed(it->second.socket->readAll(), messages);
    // Handlers may close connections, so no iterator is kept across the signals.
    for (const QByteArray &message : std::as_const(messages)) {
        if (m_silent || !m_connections.contains(client))
            return;
        Q_EMIT m_owner.messageReceived(client, message);
    }
    if (!sound)
        drop(client);
}

void ServerConnections::drop(quint64 client)
{
    const auto it = m_connections.find(client);
    if (it == m_connections.end())
        return;
    QTcpSocket *socket = it->second.socket;
    if (socket->bytesAvailable() > 0 && socket->state() != QAbstractSocket::ConnectedState) {
        read(client); // whole messages that came just before the close still count
        if (!m_connections.contains(client))
            return;
    }
    m_connections.erase(client);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    m_owner.removeClient(client);
    if (!m_silent)
        Q_EMIT m_owner.clientDisconnected(client);
}

MessageServer::MessageServer(QObject *parent) : QObject(parent), m_connections(new ServerConnections(*this))
{
    m_thread.setObjectName(QStringLiteral("MessageServer"));
    m_connections->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_connections, &QObject::deleteLater);
    m_thread.start();
}

MessageServer::~MessageServer()
{
    runOnNetworkThread([this] {
        m_connections->silence();
        m_connections->close();
    });
    m_thread.quit();
    m_thread.wait();
}

void MessageServer::setMessageLimit(quint32 limit)
{
    QMutexLocker locker(&m_mutex);
    m_limit = limit;
}

bool MessageServer::listen(const QHostAddress &address, quint16 port)
{
    bool ok = false;
    runOnNetworkThread([&] {
        const quint32 limit = [this] {
            QMutexLocker locker(&m_mutex);
            return m_limit;
        }();
        ok = m_connections->listen(address, port, limit);
        if (ok) {
            QMutexLocker locker(&m_mutex);
            m_listening = true;
            m_port = m_connections->port();
        }
    });
    return ok;
}

quint16 MessageServer::serverPort() const
{
    QMutexLocker locker(&m_mutex);
    return m_port;
}

bool MessageServer::isListening() const
{
    QMutexLocker locker(&m_mutex);
    return m_listening;
}

void MessageServer::close()
{
    runOnNetworkThread([this] {
        {
            QMutexLocker locker(&m_mutex);
            m_listening = false;
            m_port = 0;
        }
        m_connections->close();
    });
}

bool MessageServer::sendToClient(quint64 client, const QByteArray &message)
{
    if (message.isEmpty() || quint64(message.size()) > std::numeric_limits<quint32>::max())
        return false;
    {
        QMutexLocker locker(&m_mutex);
        if (!m_addresses.contains(client))
            return false;
    }
    ServerConnections *connections = m_connections;
    QMetaObject::invokeMethod(
        connections, [connections, client, framed = framing::frame(message)] { connections->send(client, framed); },
        Qt::QueuedConnection);
    return true;
}

int MessageServer::clientCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_listening ? int(m_clients.size()) : -1;
}

QList<quint64> MessageServer::clientList() const
{
    QMutexLocker locker(&m_mutex);
    return m_clients;
}

QString MessageServer::clientAddress(quint64 client) const
{
    QMutexLocker locker(&m_mutex);
    return m_addresses.value(client);
}

void MessageServer::runOnNetworkThread(const std::function<void()> &job) const
{
    if (QThread::currentThread() == &m_thread)
        job();
    else
        QMetaObject::invokeMethod(m_connections, job, Qt::BlockingQueuedConnection);
}

void MessageServer::addClient(quint64 client, const QString &address)
{
    QMutexLocker locker(&m_mutex);
    m_clients.append(client);
    m_addresses.insert(client, address);
}

void MessageServer::removeClient(quint64 client)
{
    QMutexLocker locker(&m_mutex);
    m_clients.removeOne(client);
    m_addresses.remove(client);
}
