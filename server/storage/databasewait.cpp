#include "databasewait.h"

#include "servercore.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int RetryMilliseconds = 3000;
}

DatabaseWait::DatabaseWait(ServerCore &core, const QHostAddress &address, QObject *parent)
    : QObject(parent), m_core(core), m_address(address)
{
    m_retry.setInterval(RetryMilliseconds);
    connect(&m_retry, &QTimer::timeout, this, &DatabaseWait::attempt);
}

DatabaseWait::Outcome DatabaseWait::start()
{
    return attempt();
}

DatabaseWait::Outcome DatabaseWait::attempt()
{
    if (m_core.start(m_address)) {
        m_retry.stop();
        Q_EMIT started();
        return Outcome::Started;
    }
    if (m_core.startError() != ServerCore::StartError::Database) {
        m_retry.stop();
        Q_EMIT failed(m_core.errorString());
        return Outcome::Failed;
    }
    if (!m_said) {
        m_said = true;
        const QString message =
            m_core.errorString() + u"。等待数据库文件，每 %1 秒重试一次。"_s.arg(RetryMilliseconds / 1000);
        m_core.logNotice(message);
        Q_EMIT waiting(message);
    }
    m_retry.start();
    return Outcome::Waiting;
}
