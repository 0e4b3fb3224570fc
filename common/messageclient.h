#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include "framing.h"

class QTcpSocket;

// One connection to the server, inside TLS unless told otherwise. Lives on the thread that
// creates it; its signals come from that thread's event loop.
class MessageClient final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageClient)

public:
    enum class Security
    {
        Tls,
        Plain // only for a server whose settings allow plain connections
    };
    // Why the last connectToServer() returned false.
    enum class Failure
    {
        None,
        Unreachable,     // no connection, or the TLS handshake did not complete
        OtherCertificate // the server showed a certificate other than the expected one
    };

    explicit MessageClient(QObject *parent = nullptr);
    ~MessageClient() override;

    // Largest reply accepted; takes effect at the next connectToServer().
    void setMessageLimit(quint32 limit);
    void setSecurity(Security security) { m_security = security; }
    // The fingerprint (tls::fingerprint) the server must show; empty: any certificate is taken
    // and its fingerprint is left in serverFingerprint() for the caller to remember.
    void setExpectedFingerprint(const QString &fingerprint) { m_expected = fingerprint; }

    // Starts a new connection and returns at once; opened() or openFailed() follows (failure()
    // says why), after at most `timeoutMs`. False, and nothing started, when already connected or
    // still opening. The certificate is judged before opened(), so nothing is ever sent to a server
    // that is not the expected one.
    bool open(const QString &address, quint16 port, int timeoutMs = 3000);
    void disconnectFromServer(); // also ends an opening; emits no connectionLost nor openFailed
    bool isConnected() const;
    bool isOpening() const { return m_opening != nullptr; }
    bool send(const QByteArray &message); // false when not connected or message empty
    Failure failure() const { return m_failure; }
    // What the server of the last TLS handshake showed, also when it was refused.
    QString serverFingerprint() const { return m_serverFingerprint; }

Q_SIGNALS:
    void opened();
    void openFailed();
    void messageReceived(const QByteArray &message); // whole messages, in order
    void connectionLost();                           // the peer closed, an error, or an oversize/zero frame

private:
    void finishOpening(QTcpSocket *socket, bool reached);
    void read();
    void lose();
    QTcpSocket *detach();

    QTcpSocket *m_socket = nullptr; // one socket per connection, so an old one never speaks again
    QTcpSocket *m_opening = nullptr;
    QTimer m_openingTimer;
    framing::FrameParser m_parser{framing::ClientReplyLimit};
    quint32 m_limit = framing::ClientReplyLimit;
    Security m_security = Security::Tls;
    QString m_expected;
    QString m_serverFingerprint;
    Failure m_failure = Failure::None;
};
