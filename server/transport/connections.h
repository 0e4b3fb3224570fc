#pragma once

#include <QHash>
#include <QString>

// What one open connection has earned: the user logged in on it and whether it passed the
// initialization password. Kept by the worker only; forgotten when the connection closes.
struct Connection
{
    QString address;
    QString user;       // empty until a login succeeds
    bool setup = false; // set by an accepted initialization
    bool keptByTransport = false; // the transport was told of the login or initialization
};

class Connections final
{
public:
    void open(quint64 client, const QString &address);
    void close(quint64 client);

    // Nothing for a client number the worker has not seen open (or has seen close).
    Connection *find(quint64 client);

private:
    QHash<quint64, Connection> m_connections;
};
