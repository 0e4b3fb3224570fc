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
    return m_lock.tryLock() != FileLock::Result::HeldElsewhere;
}

DatabaseWait::Outcome DatabaseWait::attempt()
{
    if (!holdFolder()) {
        const QString holder = m_lock.holder();
        return retryLater(u"服务器的文件夹正被另一个程序使用（%1另一个服务器，或正在恢复数据库）"_s.arg(
            holder.isEmpty() ? QString() : holder + u"："_s));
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
