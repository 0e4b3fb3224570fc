#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "framing.h"

class QTcpSocket;

// One connection to the server. Lives on the thread that creates it; its signals come from
// that thread's event loop.
class MessageClient final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageClient)

public:
    explicit MessageClient(QObject *parent = nullptr);
    ~MessageClient() override;

    // Largest reply accepted; takes effect at the next connectToServer().
    void setMessageLimit(quint32 limit);

    // True when it opened a new connection; false when already connected or no connection could be
    // made (waits at most `timeoutMs`, processing nothing else).
    bool connectToServer(const QString &address, quint16 port, int timeoutMs = 3000);
    void disconnectFromServer(); // emits no connectionLost
    bool isConnected() const;
    bool send(const QByteArray &message); // false when not connected or message empty

Q_SIGNALS:
    void messageReceived(const QByteArray &message); // whole messages, in order
    void connectionLost();                           // the peer closed, an error, or an oversize/zero frame

private:
    void read();
    void lose();
    QTcpSocket *detach();

    QTcpSocket *m_socket = nullptr; // one socket per connection, so an old one never speaks again
    framing::FrameParser m_parser{framing::ClientReplyLimit};
    quint32 m_limit = framing::ClientReplyLimit;
};
