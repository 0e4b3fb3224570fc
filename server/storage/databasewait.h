#pragma once

#include "filelock.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

class ServerCore;

// Starts the core and, while its database does not open, tries again every few seconds: a server
// started before server/school.mdb exists (or while it is being restored) waits for it and starts
// serving as soon as it opens, instead of exiting and being started again and again. A server
// holds the folder's lock (server/server.lock) from its start on, so a restore never replaces the
// database under it; while another server or a restore holds it, this one waits too. The lock is
// the system's (flock, LockFileEx): it ends with the process that held it, whoever made the file.
class DatabaseWait final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DatabaseWait)

public:
    enum class Outcome
    {
        Started,
        Waiting,
        Failed // not the database: nothing will change by waiting
    };

    DatabaseWait(ServerCore &core, const QHostAddress &address, QObject *parent = nullptr);

    // The first try, now; later tries report through the signals.
    Outcome start();

Q_SIGNALS:
    void waiting(const QString &message); // once for each new reason the database cannot be opened yet
    void started();
    void failed(const QString &reason);

private:
    Outcome attempt();
    bool holdFolder();
    Outcome retryLater(const QString &message);

    ServerCore &m_core;
    QHostAddress m_address;
    FileLock m_lock;
    QTimer m_retry;
    QString m_said;
};
