/*
 * Gives callers on any thread a message server whose sockets live in a ServerConnections object on
 * a private thread. Listening, closing and destruction go through runOnNetworkThread, which makes
 * the caller wait for the job. Replies and done-markers from other threads go into a handover
 * queue under m_handoverMutex, and one queued takeHandovers drains them all. Unsent reply bytes
 * per client, per computer and in total are kept under m_mutex: sendToClient adds to them,
 * takeWritten and removeClient subtract through lessUnsent, and mayStartReply reads them.
 */
#include "messageserver.h"

#include "framing.h"
#include "serverconnections.h"

#include <QMutexLocker>

#include <algorithm>
#include <limits>

MessageServer::MessageServer(QObject *parent) : QObject(parent), m_connections(new ServerConnections(*this))
{
    m_thread.setObjectName(QStringLiteral("MessageServer"));
    m_connections->moveToThread(&m_thread);
    // The connections object is deleted by deleteLater once the thread's loop has finished, so it
    // never dies on another thread.
    connect(&m_thread, &QThread::finished, m_connections, &QObject::deleteLater);
    m_thread.start();
}

MessageServer::~MessageServer()
{
    // The caller waits until the connections are closed on their own thread, and only then is the
    // thread stopped and joined.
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

void MessageServer::setIdentity(const tls::Identity &identity)
{
    QMutexLocker locker(&m_mutex);
    m_identity = identity;
}

bool MessageServer::listen(const QHostAddress &address, quint16 port)
{
    bool ok = false;
    runOnNetworkThread([&] {
        // Limits and identity are copied under the mutex, so a setLimits or setIdentity from
        // another thread cannot change them halfway through the listen.
        const auto [limits, identity] = [this] {
            QMutexLocker locker(&m_mutex);
            return std::pair(m_limits, m_identity);
        }();
        ok = m_connections->listen(address, port, limits, identity);
        if (ok) {
            QMutexLocker locker(&m_mutex);
            m_listening = true;
            // The port is read back from the listener, so a request for port 0 records the port
            // actually bound.
            m_port = m_connections->port();
        }
    });
    return ok;
}

bool MessageServer::listenPlain(const QHostAddress &address, quint16 port)
{
    bool ok = false;
    runOnNetworkThread([&] {
        ok = m_connections->listenPlain(address, port);
        if (ok) {
            QMutexLocker locker(&m_mutex);
            m_plainPort = m_connections->plainPort();
        }
    });
    return ok;
}

quint16 MessageServer::plainPort() const
{
    QMutexLocker locker(&m_mutex);
    return m_plainPort;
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
            m_plainPort = 0;
        }
        // Called after the mutex block has ended, because dropping each connection calls
        // removeClient, which locks m_mutex again.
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
        // The framed size is counted, header included, because that is the size the network thread
        // later subtracts once the bytes are written.
        peer->unsent += framed.size();
        m_unsentOfComputer[peer->computer] += framed.size();
        m_unsentTotal += framed.size();
    }
    handOver({client, std::move(framed)}, Wake::Now);
    return true;
}

void MessageServer::messageDone(quint64 client)
{
    handOver({client, {}}, Wake::Now);
}

void MessageServer::messageDoneWithNextReply(quint64 client)
{
    handOver({client, {}}, Wake::Later);
}

void MessageServer::handOverNow()
{
    bool wake = false;
    {
        QMutexLocker locker(&m_handoverMutex);
        // Only wakes when something waits and no wake is pending, so Later handovers still queued
        // get taken.
        wake = !m_handovers.empty() && !m_woken;
        m_woken = m_woken || wake;
    }
    if (wake)
        QMetaObject::invokeMethod(m_connections, [this] { takeHandovers(); }, Qt::QueuedConnection);
}

void MessageServer::handOver(Handover handover, Wake wake)
{
    bool first = false;
    {
        QMutexLocker locker(&m_handoverMutex);
        m_handovers.push_back(std::move(handover));
        // The rest join the turn already asked for.
        first = wake == Wake::Now && !m_woken;
        m_woken = m_woken || first;
    }
    if (first)
        QMetaObject::invokeMethod(m_connections, [this] { takeHandovers(); }, Qt::QueuedConnection);
}

void MessageServer::takeHandovers()
{
    std::vector<Handover> handovers;
    {
        QMutexLocker locker(&m_handoverMutex);
        // m_woken is cleared together with the swap, so a handover arriving while these are
        // processed posts a fresh wake. The sockets are written outside the lock.
        handovers.swap(m_handovers);
        m_woken = false;
    }
    for (Handover &handover : handovers) {
        // An empty frame can only be a done-marker, since sendToClient refuses empty messages.
        if (handover.framed.isEmpty())
            m_connections->release(handover.client);
        else
            m_connections->send(handover.client, handover.framed);
    }
    m_connections->flush();
}

bool MessageServer::mayStartReply(quint64 client, ReplySize size) const
{
    QMutexLocker locker(&m_mutex);
    const auto peer = m_peers.constFind(client);
    if (peer == m_peers.cend())
        return true; // its reply goes nowhere, and holds nothing
    const qint64 computer = m_unsentOfComputer.value(peer->computer);
    // Example with a per-computer budget of 1 MB, a total of 8 MB and 256 KB past it: at 8.1 MB in
    // total, an Unknown reply for a computer with nothing unsent is allowed, a Large one is not,
    // and one for a computer with 10 KB unsent is not.
    if (computer >= m_limits.unsentBytesPerAddress)
        return false;
    if (m_unsentTotal < m_limits.unsentBytesTotal)
        return true;
    return size == ReplySize::Unknown && computer == 0 &&
           m_unsentTotal < m_limits.unsentBytesTotal + m_limits.smallRepliesPastTotal;
}

void MessageServer::setLoggedIn(quint64 client)
{
    ServerConnections *connections = m_connections;
    // Queued rather than blocking, so the call returns at once from any thread, the network thread
    // included.
    QMetaObject::invokeMethod(connections, [connections, client] { connections->trust(client); },
                              Qt::QueuedConnection);
}

int MessageServer::clientCount() const
{
    QMutexLocker locker(&m_mutex);
    // -1 keeps "not listening" apart from "listening with no clients".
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
    // value() gives a default Peer, so an unknown client yields an empty string.
    return m_peers.value(client).address;
}

QString MessageServer::clientComputer(quint64 client) const
{
    QMutexLocker locker(&m_mutex);
    return m_peers.value(client).computer;
}

void MessageServer::runOnNetworkThread(const std::function<void()> &job) const
{
    // A blocking queued call into its own thread would wait on itself for ever, so the job runs
    // directly there.
    if (QThread::currentThread() == &m_thread)
        job();
    else
        QMetaObject::invokeMethod(m_connections, job, Qt::BlockingQueuedConnection);
}

void MessageServer::addClient(quint64 client, const QString &address, const QString &computer)
{
    QMutexLocker locker(&m_mutex);
    m_clients.append(client);
    m_peers.insert(client, Peer{address, computer});
}

void MessageServer::removeClient(quint64 client)
{
    Unsent left;
    {
        QMutexLocker locker(&m_mutex);
        m_clients.removeOne(client);
        const auto peer = m_peers.find(client);
        if (peer == m_peers.end())
            return;
        // All of the client's unsent bytes leave the budgets. The signal is emitted after
        // unlocking, so a receiver calling mayStartReply can take the mutex.
        left = lessUnsent(peer, peer->unsent);
        m_peers.erase(peer);
    }
    if (left.anyFreed)
        Q_EMIT repliesTaken();
}

qint64 MessageServer::unsentBytes(quint64 client) const
{
    QMutexLocker locker(&m_mutex);
    return m_peers.value(client).unsent;
}

bool MessageServer::addressAtBudget(quint64 client) const
{
    QMutexLocker locker(&m_mutex);
    const auto peer = m_peers.constFind(client);
    // An unknown client is never at budget.
    return peer != m_peers.cend() && m_unsentOfComputer.value(peer->computer) >= m_limits.unsentBytesPerAddress;
}

MessageServer::Unsent MessageServer::takeWritten(quint64 client, qint64 bytes)
{
    QMutexLocker locker(&m_mutex);
    const auto peer = m_peers.find(client);
    return peer == m_peers.end() ? Unsent{} : lessUnsent(peer, bytes);
}

MessageServer::Unsent MessageServer::lessUnsent(QHash<quint64, Peer>::iterator peer, qint64 bytes)
{
    // Example: a peer with 300 unsent reported as 500 written has 300 subtracted, and a negative
    // count subtracts nothing.
    bytes = std::clamp<qint64>(bytes, 0, peer->unsent);
    peer->unsent -= bytes;
    Unsent left{peer->unsent, false, false};
    if (bytes == 0)
        return left;
    const auto computer = m_unsentOfComputer.find(peer->computer);
    // A computer missing from the map yields after = 0, so its entry is simply removed.
    const qint64 before = computer == m_unsentOfComputer.end() ? bytes : *computer;
    const qint64 after = before - bytes;
    if (after <= 0)
        m_unsentOfComputer.remove(peer->computer);
    else
        *computer = after;
    const qint64 totalBefore = m_unsentTotal;
    m_unsentTotal -= bytes;
    // True only when crossing the budget downward. With a budget of 1000, going from 1200 to 900
    // is true, but going from 900 to 600 is false.
    left.addressFreed = before >= m_limits.unsentBytesPerAddress && after < m_limits.unsentBytesPerAddress;
    const auto fellBelow = [&](qint64 limit) { return totalBefore >= limit && m_unsentTotal < limit; };
    // A computer that empties counts too, because mayStartReply lets a computer with nothing
    // unsent go past the total.
    left.anyFreed = left.addressFreed || after <= 0 || fellBelow(m_limits.unsentBytesTotal) ||
                    fellBelow(m_limits.unsentBytesTotal + m_limits.smallRepliesPastTotal);
    return left;
}
