#pragma once

#include <QByteArray>
#include <QString>

// What the commands tell the rest of the server: replies for the transport, and lines, label
// texts and timer periods for whoever shows them.
class ServerEvents
{
public:
    virtual ~ServerEvents() = default;
    virtual void sendReply(quint64 client, const QByteArray &reply) = 0;
    virtual void lineLogged(const QString &line) = 0;
    virtual void showMessageLabel(const QString &text) = 0;
    virtual void changeWatchdogPeriod(int milliseconds) = 0;
    // What the daily copies stand at changed (copyStatusText()).
    virtual void copyStatusChanged(const QString &text) = 0;
    // The client logged in (or passed the initialization password): the transport keeps it.
    virtual void clientLoggedIn(quint64 client) = 0;
    // The worker finished with a queue entry: what it told the transport goes out now.
    virtual void entryDone() = 0;
    // Whether a reply found large while being built for the client may still be sent now.
    virtual bool mayAddLargeReply(quint64 client) = 0;
};
