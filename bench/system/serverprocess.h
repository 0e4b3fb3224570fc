#pragma once

#include <QProcess>
#include <QTemporaryDir>

// The real server program, copied into a temporary run directory of its own (bin/ holds nothing
// else), headless, on 127.0.0.1 and a port it picks; for the benchmark tools, which measure the
// process from outside. Ended, at the latest, when this goes.
class ServerProcess
{
public:
    ServerProcess();
    // Another server program in place of this build's (e.g. tests/windows/wine-program).
    explicit ServerProcess(const QString &program);
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Lays out the run directory with a new database and, when given, a semester set by hand;
    // empty on success, else what went wrong.
    QString prepare(const QString &manualSemester = {});
    // Prepares when that was not done yet and starts the server; empty on success.
    QString start();
    // Asks the server to stop (forced after 15 s); true when it ended by itself, in order.
    bool stop();
    quint16 port() const { return m_port; }
    QString databasePath() const;
    QString settingsPath() const;
    // Resident and peak resident memory of the server process in KiB, from /proc.
    qint64 residentKib() const;
    qint64 peakResidentKib() const;

private:
    QString programPath() const;
    qint64 statusField(const char *name) const;

    QString m_program;
    QTemporaryDir m_directory;
    QProcess m_server;
    quint16 m_port = 0;
    bool m_prepared = false;
};
