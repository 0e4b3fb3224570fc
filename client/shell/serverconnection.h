#pragma once

#include "clientsettings.h"

#include <QObject>
#include <QTimer>

#include <functional>

class ClientContext;
class QWidget;

// connectToServer and reconnectToServer with the address the window shows. Waits run on timers
// and connects report their end by signal, so the window and the reply router stay live. A server
// that went away, or was not there, is tried again on its own after growing pauses.
class ServerConnection final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerConnection)

public:
    using AddressSource = std::function<clientsettings::ServerAddress()>;

    // `connectButton` is 按钮_连接, disabled during the pause of a reconnection; it and the
    // connection belong to the same window.
    ServerConnection(ClientContext &context, AddressSource address, QWidget *connectButton, QObject *parent);

    void connectToServer();
    // Closes the connection, pauses, and connects again; `done` runs after the connect.
    void reconnectToServer(const std::function<void()> &done = {});
    // After the server's semester was chosen: wait, reconnect, wait, and connect again when the
    // reconnection failed.
    void renewAfterSemesterChoice();

Q_SIGNALS:
    // "N 秒后自动重新连接…" while waiting to try again; empty when not waiting.
    void retryStatusChanged(const QString &text);

private:
    void whenConnectEnds(const std::function<void()> &done);
    void scheduleRetry();
    void stopRetrying();
    void showRetryCountdown();
    void retry();

    ClientContext &m_context;
    AddressSource m_address;
    QWidget *m_connectButton;
    QTimer m_retryTimer;     // the pause before the next try
    QTimer m_countdownTimer; // the seconds left, once a second
    int m_attempt = 0;       // tries since the connection was last open
};
