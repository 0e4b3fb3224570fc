/*
 * Opens one connection at a time, plain or TLS, and hands it out only after the handshake and the
 * certificate check in finishOpening. A socket being opened sits in m_opening and a live one in
 * m_socket, so a late signal from one is never mistaken for the other. open() arms a single-shot
 * timer and routes success, error and timeout to finishOpening, which acts only for the socket
 * still opening. Once opened, readyRead feeds the frame parser and each whole message is emitted;
 * a close, an error or a broken stream ends in lose(), which first drains what is still buffered.
 * detach() is the one place that forgets the live socket and cuts its signals to this object.
 */
#include "messageclient.h"

#include "tls.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <limits>

namespace {

// Without it the handshake's small records wait for delayed acknowledgements, some 40 ms each.
void sendPromptly(QTcpSocket *socket)
{
    // The option is set from the connected signal, and the socket itself is the context, so this
    // connection goes away when the socket is deleted.
    QObject::connect(socket, &QAbstractSocket::connected, socket,
                     [socket] { socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
}

} // namespace

MessageClient::MessageClient(QObject *parent) : QObject(parent)
{
    m_openingTimer.setSingleShot(true);
    // Acts only while a socket is still opening; finishOpening and disconnectFromServer clear
    // m_opening and stop the timer first.
    connect(&m_openingTimer, &QTimer::timeout, this, [this] {
        if (m_opening)
            finishOpening(m_opening, false);
    });
}

MessageClient::~MessageClient()
{
    // Cuts the sockets' signals to this object so nothing reaches it during teardown; both sockets
    // are children of this and are deleted with it.
    if (m_socket)
        m_socket->disconnect(this);
    if (m_opening)
        m_opening->disconnect(this);
}

void MessageClient::setMessageLimit(quint32 limit)
{
    m_limit = limit;
}

bool MessageClient::open(const QString &address, quint16 port, int timeoutMs)
{
    // Refused while busy, and failure() then reads None, since nothing was tried.
    if (isConnected() || m_opening) {
        m_failure = Failure::None;
        return false;
    }
    // A socket that is no longer connected but not yet forgotten is dropped before a new one is
    // made.
    if (m_socket)
        detach()->deleteLater();
    // Unreachable stands until finishOpening either succeeds or finds another certificate.
    m_failure = Failure::Unreachable;
    m_serverFingerprint.clear();
    QTcpSocket *socket = nullptr;
    if (m_security == Security::Plain) {
        socket = new QTcpSocket(this);
        // Plain TCP is ready at connected; TLS is ready only at encrypted, once the handshake is
        // done.
        connect(socket, &QTcpSocket::connected, this, [this, socket] { finishOpening(socket, true); });
    } else {
        auto *tlsSocket = new QSslSocket(this);
        socket = tlsSocket;
        tlsSocket->setSslConfiguration(tls::clientConfiguration());
        connect(tlsSocket, &QSslSocket::encrypted, this, [this, tlsSocket] { finishOpening(tlsSocket, true); });
    }
    sendPromptly(socket);
    // Any error before success, a failed handshake included, ends the opening with the Unreachable
    // already set.
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket] { finishOpening(socket, false); });
    // Set before connecting starts, so a signal raised from inside connectToHost already matches
    // in finishOpening.
    m_opening = socket;
    m_openingTimer.start(timeoutMs);
    if (auto *tlsSocket = qobject_cast<QSslSocket *>(socket))
        tlsSocket->connectToHostEncrypted(address, port);
    else
        socket->connectToHost(address, port);
    return true;
}

// The certificate is judged before the connection is handed out, so nothing is ever sent to
// a server that is not the expected one.
void MessageClient::finishOpening(QTcpSocket *socket, bool reached)
{
    // A late signal from a socket that already finished, timed out or was aborted is ignored.
    if (socket != m_opening)
        return;
    m_opening = nullptr;
    m_openingTimer.stop();
    // Only the opening's connections are cut here; those for a live connection are made below.
    socket->disconnect(this);
    if (reached) {
        if (auto *tlsSocket = qobject_cast<QSslSocket *>(socket)) {
            // The last handshake message goes out now, whatever the caller does first.
            tlsSocket->flush();
            m_serverFingerprint = tls::fingerprint(tlsSocket->peerCertificate());
            // A blank expected fingerprint accepts any certificate. Otherwise the expected value,
            // in tls::normalizedFingerprint form, must equal the shown one, or success becomes
            // OtherCertificate.
            if (!m_expected.trimmed().isEmpty() && tls::normalizedFingerprint(m_expected) != m_serverFingerprint) {
                m_failure = Failure::OtherCertificate;
                reached = false;
            }
        }
    }
    // On failure m_failure keeps what was set above, and the socket is thrown away.
    if (!reached) {
        socket->abort();
        socket->deleteLater();
        Q_EMIT openFailed();
        return;
    }
    m_failure = Failure::None;
    m_socket = socket;
    // A fresh parser for each connection, with the limit in force now, so bytes left from an
    // earlier connection never join the new one's messages.
    m_parser = framing::FrameParser(m_limit);
    connect(socket, &QTcpSocket::readyRead, this, &MessageClient::read);
    connect(socket, &QTcpSocket::disconnected, this, &MessageClient::lose);
    connect(socket, &QTcpSocket::errorOccurred, this, &MessageClient::lose);
    Q_EMIT opened();
    // Replies that arrived with the connection are not waiting for a readyRead any more.
    if (m_socket == socket && socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &MessageClient::read, Qt::QueuedConnection);
}

void MessageClient::disconnectFromServer()
{
    if (m_opening) {
        QTcpSocket *opening = m_opening;
        m_opening = nullptr;
        m_openingTimer.stop();
        opening->disconnect(this);
        opening->abort();
        opening->deleteLater();
    }
    if (!m_socket)
        return;
    QTcpSocket *socket = detach();
    // Messages already handed to send() still go out before the close.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    // A socket that is already unconnected sends no disconnected signal, so it is deleted here
    // instead.
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

bool MessageClient::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool MessageClient::send(const QByteArray &message)
{
    // Also refused when the size exceeds what a quint32 can count.
    if (!isConnected() || message.isEmpty() || quint64(message.size()) > std::numeric_limits<quint32>::max())
        return false;
    // True when write accepted bytes; they may still be buffered in the socket.
    return m_socket->write(framing::frame(message)) > 0;
}

void MessageClient::read()
{
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    QList<QByteArray> messages;
    // feed appends each whole message and returns false once the stream is broken, for example by
    // an oversize or zero-length frame.
    const bool sound = m_parser.feed(socket->readAll(), messages);
    for (const QByteArray &message : std::as_const(messages)) {
        Q_EMIT messageReceived(message);
        if (m_socket != socket) // a handler disconnected; the rest belongs to a closed connection
            return;
    }
    // The messages before the bad frame have already been delivered.
    if (!sound)
        lose();
}

void MessageClient::lose()
{
    if (!m_socket)
        return;
    // Reached from disconnected or errorOccurred while bytes may still wait in the buffer.
    if (m_socket->bytesAvailable() > 0) {
        QTcpSocket *socket = m_socket;
        read(); // whole messages sent just before the close still count
        if (m_socket != socket)
            return;
    }
    // detach cuts the signals before abort, so abort's own disconnected never re-enters lose.
    QTcpSocket *socket = detach();
    socket->abort();
    socket->deleteLater();
    Q_EMIT connectionLost();
}

QTcpSocket *MessageClient::detach()
{
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    return socket;
}
