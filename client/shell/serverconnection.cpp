#include "serverconnection.h"

#include "clientcontext.h"

#include <QTimer>
#include <QWidget>

#include <memory>

ServerConnection::ServerConnection(ClientContext &context, AddressSource address, QWidget *connectButton,
                                   QObject *parent)
    : QObject(parent), m_context(context), m_address(std::move(address)), m_connectButton(connectButton)
{
}

void ServerConnection::connectToServer()
{
    const clientsettings::ServerAddress address = m_address();
    m_context.session().connectToServer(address.address, address.port);
}

void ServerConnection::reconnectToServer(const std::function<void()> &done)
{
    m_context.session().disconnectForReconnect();
    m_connectButton->setEnabled(false);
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
