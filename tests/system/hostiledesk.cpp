/*
 * A TLS client that pushes one framed request over and over. Each time the network takes encrypted
 * bytes, the count grows, the progress clock restarts and topUp refills the socket up to 256 KiB
 * of its own backlog. requestsTaken therefore follows what the server accepted, and
 * millisecondsSinceProgress shows how long ago the server last took anything.
 */
#include "hostiledesk.h"

#include "gbk.h"
#include "tlstesting.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 OwnBacklog = 256 * 1024;
constexpr qint64 BatchBytes = 64 * 1024;
constexpr int ReplyWait = 30000;

} // namespace

HostileDesk::HostileDesk()
{
    // It reads nothing beyond this, so the server's replies pile up on the server's side.
    m_socket.setReadBufferSize(4096);
    // Progress is what went out on the wire; what TLS has encrypted may still wait in the socket.
    connect(&m_socket, &QSslSocket::encryptedBytesWritten, this, [this](qint64 bytes) {
        m_written += bytes;
        m_sinceProgress.restart();
        topUp();
    });
    m_sinceProgress.start();
}

bool HostileDesk::connectTo(quint16 port, const QString &login, const QHostAddress &from)
{
    // The first reply after the handshake is the greeting, read and discarded.
    if (!tlstesting::connect(m_socket, port, ReplyWait, from) || !takeReply())
        return false;
    if (login.isEmpty())
        return true;
    writeRaw(framing::frame(gbk::encode(login)));
    const bool answered = takeReply();
    // Reset so the login's bytes are not counted as flooded requests.
    m_written = 0;
    return answered;
}

bool HostileDesk::takeReply()
{
    const bool arrived = QTest::qWaitFor(
        [this] {
            // A frame split across reads waits in m_parser until the rest arrives.
            if (m_socket.bytesAvailable() > 0)
                m_parser.feed(m_socket.readAll(), m_replies);
            return !m_replies.isEmpty();
        },
        ReplyWait);
    if (arrived)
        m_replies.removeFirst();
    return arrived;
}

void HostileDesk::flood(const QString &request)
{
    m_request = framing::frame(gbk::encode(request));
    m_batch.clear();
    // The batch holds whole frames and reaches at least 64 KiB: a 100-byte frame is repeated 656
    // times, giving 65,600 bytes.
    while (m_batch.size() < BatchBytes)
        m_batch += m_request;
    m_written = 0;
    m_sinceProgress.restart();
    topUp();
}

void HostileDesk::writeRaw(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.flush();
}

void HostileDesk::topUp()
{
    if (m_batch.isEmpty() || !isConnected())
        return;
    // Whole batches are written until the backlog reaches 256 KiB, so it can end up to one batch
    // above that.
    while (ownBacklog() < OwnBacklog)
        m_socket.write(m_batch);
}

qint64 HostileDesk::ownBacklog() const
{
    return m_socket.bytesToWrite() + m_socket.encryptedBytesToWrite();
}
