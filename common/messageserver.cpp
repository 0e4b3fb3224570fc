/*
 * Fronts a ServerConnections object that lives on a thread of its own. Calls from other threads
 * run there through runOnNetworkThread, which blocks until they finish; sends and releases are
 * queued without waiting. Client list, addresses, unsent-byte counts, port and listening flag are
 * kept under m_mutex, so any thread can read them while ServerConnections, as a friend, updates
 * them through addClient, removeClient and takeWritten. sendToClient adds a reply's framed size to
 * its client's count before queueing it, and takeWritten lowers that count as bytes are written.
 */
#include "messageserver.h"

#include "framing.h"
#include "serverconnections.h"

#include <QMutexLocker>

#include <limits>

// The connections object is made here, moved to the thread and deleted there when the thread
// finishes; the thread starts last.
MessageServer::MessageServer(QObject *parent) : QObject(parent), m_connections(new ServerConnections(*this))
{
    m_thread.setObjectName(QStringLiteral("MessageServer"));
    m_connections->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_connections, &QObject::deleteLater);
    m_thread.start();
}

MessageServer::~MessageServer()
{
    // Silenced and closed on the network thread; quitting and waiting then delete the connections
    // object through the finished connection.
    runOnNetworkThread([this] {
        m_connections->silence();
        m_connections->close();
    });
    m_thread.quit();
    m_thread.wait();
}

void MessageServer::setLimits(const ConnectionLimits &limits)
{
    QMutexLocker locker(&m_mutex);
    m_limits = limits;
}

bool MessageServer::listen(const QHostAddress &address, quint16 port)
{
    bool ok = false;
    runOnNetworkThread([&] {
        // The limits are copied under the mutex and used without holding it.
        const ConnectionLimits limits = [this] {
            QMutexLocker locker(&m_mutex);
            return m_limits;
        }();
        ok = m_connections->listen(address, port, limits);
        if (ok) {
            // The port is read back, so a listen on port 0 reports the port actually bound.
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
    QByteArray framed = framing::frame(message);
    {
        // Counted at once, so a reply still on its way to the network thread holds its client back too.
        QMutexLocker locker(&m_mutex);
        const auto peer = m_peers.find(client);
        if (peer == m_peers.end())
            return false;
        // The framed size, header included, is what gets counted.
        peer->unsent += framed.size();
    }
    ServerConnections *connections = m_connections;
    // The framed bytes move into the lambda, and the call returns without waiting for the network
    // thread.
    QMetaObject::invokeMethod(
        connections, [connections, client, framed = std::move(framed)] { connections->send(client, framed); },
        Qt::QueuedConnection);
    return true;
}

void MessageServer::messageDone(quint64 client)
{
    ServerConnections *connections = m_connections;
    QMetaObject::invokeMethod(connections, [connections, client] { connections->release(client); },
                              Qt::QueuedConnection);
}

int MessageServer::clientCount() const
{
    QMutexLocker locker(&m_mutex);
    // -1 tells "not listening" apart from listening with no clients.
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
    // An unknown client yields a default Peer, so the address is empty.
    return m_peers.value(client).address;
}

void MessageServer::runOnNetworkThread(const std::function<void()> &job) const
{
    // On the network thread the job runs directly, because a blocking queued call to its own
    // thread would deadlock.
    if (QThread::currentThread() == &m_thread)
        job();
    else
        QMetaObject::invokeMethod(m_connections, job, Qt::BlockingQueuedConnection);
}

void MessageServer::addClient(quint64 client, const QString &address)
{
    QMutexLocker locker(&m_mutex);
    m_clients.append(client);
    m_peers.insert(client, Peer{address});
}

void MessageServer::removeClient(quint64 client)
{
    QMutexLocker locker(&m_mutex);
    m_clients.removeOne(client);
    m_peers.remove(client);
}

qint64 MessageServer::unsentBytes(quint64 client) const
{
    QMutexLocker locker(&m_mutex);
    return m_peers.value(client).unsent;
}

qint64 MessageServer::takeWritten(quint64 client, qint64 bytes)
{
    QMutexLocker locker(&m_mutex);
    const auto peer = m_peers.find(client);
    if (peer == m_peers.end())
        return 0;
    // Clamped at zero, so more bytes written than counted never leave a negative count.
    peer->unsent = std::max<qint64>(0, peer->unsent - bytes);
    return peer->unsent;
}
