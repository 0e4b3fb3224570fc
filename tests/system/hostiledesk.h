#pragma once

#include "framing.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QSslSocket>

// A desk that sends one request over and over without waiting, and never reads a reply after
// the ones it needs to get going. It keeps only a little of its own unsent, so what it has
// written shows how much the server took.
class HostileDesk final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HostileDesk)

public:
    HostileDesk();

    // Connects (from `from`, when given: another computer on loopback) and takes the greeting;
    // then, when a login is given, sends it and takes its reply.
    bool connectTo(quint16 port, const QString &login = {}, const QHostAddress &from = {});
    // Starts sending `request` again and again; it goes on in the event loop until the server closes.
    void flood(const QString &request);
    // Sends a raw piece of a frame and nothing else.
    void writeRaw(const QByteArray &bytes);

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    qint64 requestsTaken() const { return m_written / qMax<qint64>(1, m_request.size()); }
    qint64 millisecondsSinceProgress() const { return m_sinceProgress.elapsed(); }

private:
    bool takeReply();
    void topUp();
    qint64 ownBacklog() const; // what it wrote and the network has not taken yet

    QSslSocket m_socket;
    framing::FrameParser m_parser{framing::ClientReplyLimit};
    QList<QByteArray> m_replies;
    QByteArray m_request; // framed
    QByteArray m_batch;   // many framed requests, written in one go
    qint64 m_written = 0;
    QElapsedTimer m_sinceProgress;
};
