/*
 * Implements the services a command handler calls: the current semester from settings and clock,
 * replies routed through ServerEvents, and refusals. A refusal logs a marked line with the client
 * number and reason, then sends the refused reply. Log lines go to ServerLog, and what append
 * returns is passed on to the events. Execution lines share one format, with a label between user
 * and statement.
 */
#include "commandcontext.h"

#include "protocol.h"
#include "serverevents.h"
#include "serverlog.h"
#include "serversettings.h"

using namespace Qt::StringLiterals;

CommandContext::CommandContext(Database &database, ServerLog &log, ServerSettings &settings, LoginThrottle &throttle,
                               Deferrer &deferrer, ServerEvents &events, Clock clock)
    : m_database(database), m_log(log), m_settings(settings), m_throttle(throttle), m_deferrer(deferrer),
      m_events(events),
      m_clock(std::move(clock))
{
}

QString CommandContext::serverSemester() const
{
    return m_settings.serverSemester(m_clock());
}

void CommandContext::reply(const Request &request, const QByteArray &text)
{
    m_events.sendReply(request.client, text);
}

void CommandContext::refuse(const Request &request, const QString &reason)
{
    logLine(u" ◆拒绝："_s + QString::number(request.client) + u' ' + reason);
    reply(request, proto::refusedReply(reason));
}

void CommandContext::logLine(const QString &text)
{
    m_events.lineLogged(m_log.append(text));
}

namespace {

// Example: client 7, user A and label " ◆执行：" give " ◆句柄：7 ◆录入者：A ◆执行：" followed by the statement.
QString executeLine(const Request &request, const QString &user, const QString &label, const QString &statement)
{
    return u" ◆句柄："_s + QString::number(request.client) + u" ◆录入者："_s + user + label + statement;
}

} // namespace

void CommandContext::logExecuted(const Request &request, const QString &user, const QString &statement)
{
    logLine(executeLine(request, user, u" ◆执行："_s, statement));
}

void CommandContext::logFailed(const Request &request, const QString &user, const QString &statement)
{
    logLine(executeLine(request, user, u" ◆执行失败："_s, statement));
}

void CommandContext::showMessage(const Request &request, const QString &user, const QString &statement)
{
    m_events.showMessageLabel(u"编号："_s + QString::number(request.client) + u"   录入者："_s + user +
                              u" 发送过来消息："_s + statement);
}

void CommandContext::setWatchdogPeriod(int milliseconds)
{
    m_events.changeWatchdogPeriod(milliseconds);
}
