#pragma once

#include "servercore.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

// A server core for tests: a temporary run directory (server/ with log/, DB_BAK/, the installed
// server_setup.ini and a new school.mdb) and an in-process core on 127.0.0.1, port 0.
class TestServer
{
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    bool start(); // the core runs on its own threads; the test keeps running its event loop
    void stop();

    quint16 port() const;
    QString runDirectory() const;
    QString databasePath() const;
    ServerCore &core();

    // The server's clock: fixed at `now` from this call on (before or after start()).
    void setNow(const QDateTime &now);
    // Lets this one machine hold any number of connections, for loads of many clients (before start()).
    bool liftConnectionCap();
    // Opens a plain listener as well, on a free port (before start()).
    void allowPlainConnections() { m_plainListener = true; }
    // The free space the server sees on its volumes (before start()).
    void setVolumes(VolumeProbe probe) { m_volumes = std::move(probe); }

    // Direct access to school.mdb through a connection of the test's own, for fixtures and checks.
    bool exec(const QString &sql, const QVariantList &values = {});
    QList<QStringList> rows(const QString &sql, const QVariantList &values = {});
    // The statement once for every list of values, all in one transaction: 100,000 rows in a moment.
    bool execEach(const QString &sql, const QList<QVariantList> &rows);

private:
    struct SharedClock;

    QTemporaryDir m_directory;
    std::shared_ptr<SharedClock> m_clock;
    std::unique_ptr<ServerCore> m_core;
    bool m_plainListener = false;
    VolumeProbe m_volumes;
};
