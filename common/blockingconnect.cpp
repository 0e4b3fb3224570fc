/*
 * Runs a local event loop until the client sends opened or openFailed, and reports which of the
 * two came.
 */
#include "blockingconnect.h"

#include "messageclient.h"

#include <QEventLoop>

bool connectAndWait(MessageClient &client, const QString &address, quint16 port, int timeoutMs)
{
    QEventLoop loop;
    bool opened = false;
    QObject::connect(&client, &MessageClient::opened, &loop, [&] {
        opened = true;
        loop.quit();
    });
    QObject::connect(&client, &MessageClient::openFailed, &loop, &QEventLoop::quit);
    // When open refuses at once, no signal is awaited and the loop never runs.
    if (!client.open(address, port, timeoutMs))
        return false;
    loop.exec();
    return opened;
}
