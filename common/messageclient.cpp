#include "messageclient.h"

#include "tls.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <limits>

namespace {

// Without it the handshake's small records wait for delayed acknowledgements, some 40 ms each.
void sendPromptly(QTcpSocket *socket)
{
    QObject::connect(socket, &QAbstractSocket::connected, socket,
                     [socket] { socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
}

} // namespace

MessageClient::MessageClient(QObject *parent) : QObject(parent) {}

MessageClient::~MessageClient()
{
    if (m_socket)
        m_socket->disconnect(this);
}

void MessageClient::setMessageLimit(quint32 limit)
{
    m_limit = limit;
}

bool MessageClient::connectToServer(const QString &address, quint16 port, int timeoutMs)
{
    if (isConnected()) {
        m_failure = Failure::None;
        return false;
    }
    if (m_socket)
        detach()->deleteLater();
    QTcpSocket *socket = open(address, port, timeoutMs);
    if (!socket)
        return false;
    m_socket = socket;
    m_parser = framing::FrameParser(m_limit);
    connect(socket, &QTcpSocket::readyRead, this, &MessageClient::read);
    connect(socket, &QTcpSocket::disconnected, this, &MessageClient::lose);
    connect(socket, &QTcpSocket::errorOccurred, this, &MessageClient::lose);
    // Replies that arrived with the connection are not waiting for a readyRead any more.
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &MessageClient::read, Qt::QueuedConnection);
    return true;
}

// The certificate is judged before the connection is handed out, so nothing is ever sent to
// a server that is not the expected one.
QTcpSocket *MessageClient::open(const QString &address, quint16 port, int timeoutMs)
{
    m_failure = Failure::Unreachable;
    m_serverFingerprint.clear();
    QTcpSocket *socket = nullptr;
    bool opened = false;
    if (m_security == Security::Plain) {
        socket = new QTcpSocket(this);
        sendPromptly(socket);
        socket->connectToHost(address, port);
        opened = socket->waitForConnected(timeoutMs);
    } else {
        auto *tlsSocket = new QSslSocket(this);
        socket = tlsSocket;
        tlsSocket->setSslConfiguration(tls::clientConfiguration());
        sendPromptly(tlsSocket);
        tlsSocket->connectToHostEncrypted(address, port);
        opened = tlsSocket->waitForEncrypted(timeoutMs);
        if (opened) {
            // The last handshake message must not wait for the event loop: a caller that goes on
            // with other work first would leave the server's side of the handshake open.
            tlsSocket->flush();
            m_serverFingerprint = tls::fingerprint(tlsSocket->peerCertificate());
            if (!m_expected.trimmed().isEmpty() && tls::normalizedFingerprint(m_expected) != m_serverFingerprint) {
                m_failure = Failure::OtherCertificate;
                opened = false;
            }
        }
    }
    if (!opened) {
        socket->abort();
        socket->deleteLater();
        return nullptr;
    }
    m_failure = Failure::None;
    return socket;
}

void MessageClient::disconnectFromServer()
{
    if (!m_socket)
        return;
    QTcpSocket *socket = detach();
    // Messages already handed to send() still go out before the close.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

bool MessageClient::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool MessageClient::send(const QByteArray &message)
{
    if (!isConnected() || message.isEmpty() || quint64(message.size()) > std::numeric_limits<quint32>::max())
        return false;
    return m_socket->write(framing::frame(message)) > 0;
}

void MessageClient::read()
{
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    QList<QByteArray> messages;
    const bool sound = m_parser.feed(socket->readAll(), messages);
    for (const QByteArray &message : std::as_const(messages)) {
        Q_EMIT messageReceived(message);
        if (m_socket != socket) // a handler disconnected; the rest belongs to a closed connection
            return;
    }
    if (!sound)
        lose();
}

void MessageClient::lose()
{
    if (!m_socket)
        return;
    if (m_socket->bytesAvailable() > 0) {
        QTcpSocket *socket = m_socket;
        read(); // whole messages sent just before the close still count
        if (m_socket != socket)
            return;
    }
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
