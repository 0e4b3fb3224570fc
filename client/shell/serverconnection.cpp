#include "serverconnection.h"

#include "clientcontext.h"

#include <QTimer>
#include <QWidget>

ServerConnection::ServerConnection(ClientContext &context, AddressSource address, QWidget *connectButton,
                                   QObject *parent)
    : QObject(parent), m_context(context), m_address(std::move(address)), m_connectButton(connectButton)
{
}

void ServerConnection::connectToServer()
{
    const clientsettings::ServerAddress address = m_address();
    m_context.connectToServer(address.address, address.port);
}

void ServerConnection::reconnectToServer(const std::function<void()> &done)
{
    m_context.disconnectForReconnect();
    m_connectButton->setEnabled(false);
    QTimer::singleShot(m_context.timings().reconnectPause, this, [this, done] {
        m_connectButton->setEnabled(true);
        connectToServer();
        if (done)
            done();
    });
}

void ServerConnection::renewAfterSemesterChoice()
{
    const int wait = m_context.timings().semesterWait;
    QTimer::singleShot(wait, this, [this, wait] {
        reconnectToServer([this, wait] { QTimer::singleShot(wait, this, [this] { connectToServer(); }); });
    });
}
