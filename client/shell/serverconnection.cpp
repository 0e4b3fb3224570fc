/*
 * Makes connects through the session for the window: direct connects, reconnects after a pause, a
 * renewal after a semester choice, and automatic retries. Each connectionDown schedules a
 * single-shot retry with a pause from retryPause for the current attempt, while a one-second timer
 * refreshes the status text. connectionOpened resets the attempt count and stops both timers.
 */
#include "serverconnection.h"

#include "clientcontext.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

ServerConnection::ServerConnection(ClientContext &context, AddressSource address, QWidget *connectButton,
                                   QObject *parent)
    : QObject(parent), m_context(context), m_address(std::move(address)), m_connectButton(connectButton)
{
    // Single-shot: the next try is scheduled only by the next connectionDown.
    m_retryTimer.setSingleShot(true);
    m_countdownTimer.setInterval(1000);
    connect(&m_retryTimer, &QTimer::timeout, this, &ServerConnection::retry);
    connect(&m_countdownTimer, &QTimer::timeout, this, &ServerConnection::showRetryCountdown);
    ClientSession &session = context.session();
    connect(&session, &ClientSession::connectionDown, this, &ServerConnection::scheduleRetry);
    connect(&session, &ClientSession::connectionOpened, this, [this] {
        m_attempt = 0;
        stopRetrying();
    });
}

void ServerConnection::connectToServer()
{
    const clientsettings::ServerAddress address = m_address();
    m_context.session().connectToServer(address.address, address.port);
}

void ServerConnection::reconnectToServer(const std::function<void()> &done)
{
    stopRetrying(); // the user's own reconnection takes the place of the next try
    m_context.session().disconnectForReconnect();
    m_connectButton->setEnabled(false);
    // The connect button stays disabled for the whole pause, so it cannot start a second connect
    // inside it.
    QTimer::singleShot(m_context.timings().reconnectPause, this, [this, done] {
        m_connectButton->setEnabled(true);
        connectToServer();
        if (done)
            whenConnectEnds(done);
    });
}

// A connect reports its end by signal; what follows it waits for that, not for the call.
void ServerConnection::whenConnectEnds(const std::function<void()> &done)
{
    ClientSession &session = m_context.session();
    if (!session.isConnecting()) {
        done();
        return;
    }
    // The shared handle lets the lambda disconnect itself after the first end; reports with active
    // true are ignored.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(&session, &ClientSession::connecting, this, [once, done](bool active) {
        if (active)
            return;
        QObject::disconnect(*once);
        done();
    });
}

void ServerConnection::renewAfterSemesterChoice()
{
    const int wait = m_context.timings().semesterWait;
    QTimer::singleShot(wait, this, [this, wait] {
        // The second connect only catches a reconnection that failed; an open one is left alone.
        reconnectToServer([this, wait] {
            QTimer::singleShot(wait, this, [this] {
                if (m_context.session().state().connected == 0)
                    connectToServer();
            });
        });
    });
}

// Each try that finds no server waits longer before the next, up to the longest pause.
void ServerConnection::scheduleRetry()
{
    // The pause uses the count before the increment, so the first wait uses attempt 0 while the
    // status already shows "第 1 次".
    m_retryTimer.start(retryPause(m_context.timings(), m_attempt));
    ++m_attempt;
    m_countdownTimer.start();
    showRetryCountdown();
}

void ServerConnection::stopRetrying()
{
    m_retryTimer.stop();
    m_countdownTimer.stop();
    Q_EMIT retryStatusChanged({});
}

void ServerConnection::showRetryCountdown()
{
    // 2300 ms left shows 3 seconds; a remaining time of 0 or -1 would give 0, so at least 1 is
    // shown.
    const int seconds = std::max(1, int(std::ceil(m_retryTimer.remainingTime() / 1000.0)));
    Q_EMIT retryStatusChanged(u"%1 秒后自动重新连接（第 %2 次）"_s.arg(seconds).arg(m_attempt));
}

void ServerConnection::retry()
{
    m_countdownTimer.stop();
    Q_EMIT retryStatusChanged({});
    connectToServer();
}
