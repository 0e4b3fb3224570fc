#include "databasewait.h"

#include "servercore.h"
#include "serverpaths.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int RetryMilliseconds = 3000;
}

DatabaseWait::DatabaseWait(ServerCore &core, const QHostAddress &address, QObject *parent)
    : QObject(parent), m_core(core), m_address(address), m_lock(ServerPaths(core.runDirectory()).lock)
{
    // A lock is stale only when its process is gone, however long a server has been running.
    m_lock.setStaleLockTime(0);
    m_retry.setInterval(RetryMilliseconds);
    connect(&m_retry, &QTimer::timeout, this, &DatabaseWait::attempt);
}

DatabaseWait::Outcome DatabaseWait::start()
{
    return attempt();
}

bool DatabaseWait::holdFolder()
{
    // Where the lock file cannot be made at all (a folder the server may not write), nothing
    // else can make it either: the server runs without it, as it always did.
    return m_lock.isLocked() || m_lock.tryLock(0) || m_lock.error() != QLockFile::LockFailedError;
}

DatabaseWait::Outcome DatabaseWait::attempt()
{
    if (!holdFolder()) {
        qint64 process = 0;
        QString host;
        QString program;
        m_lock.getLockInfo(&process, &host, &program);
        return retryLater(u"服务器的文件夹正被另一个程序使用（进程 %1，%2：另一个服务器，或正在恢复数据库）"_s.arg(process)
                              .arg(program));
    }
    if (m_core.start(m_address)) {
        m_retry.stop();
        Q_EMIT started();
        return Outcome::Started;
    }
    // Not holding the folder while waiting for its database lets a restore put one there.
    if (m_lock.isLocked())
        m_lock.unlock();
    if (m_core.startError() != ServerCore::StartError::Database) {
        m_retry.stop();
        Q_EMIT failed(m_core.errorString());
        return Outcome::Failed;
    }
    return retryLater(m_core.errorString());
}

DatabaseWait::Outcome DatabaseWait::retryLater(const QString &reason)
{
    if (reason != m_said) {
        m_said = reason;
        const QString message = reason + u"。等待数据库文件，每 %1 秒重试一次。"_s.arg(RetryMilliseconds / 1000);
        m_core.logNotice(message);
        Q_EMIT waiting(message);
    }
    m_retry.start();
    return Outcome::Waiting;
}
