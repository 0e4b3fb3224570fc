/*
 * Implements the services command handlers use. A reply first marks a logged-in connection as kept
 * by the transport. mayGrowLarge records whether a large reply may be added. A refusal is
 * shortened, logged only when the per-computer counter admits it, and always sent. Log lines go to
 * ServerLog, and what append returns is passed on to ServerEvents; user names pass through
 * visibleText.
 */
#include "commandcontext.h"

#include "connections.h"
#include "protocol.h"
#include "serverevents.h"
#include "serverlog.h"
#include "serversettings.h"
#include "visibletext.h"

using namespace Qt::StringLiterals;

namespace {
// Limit given to visibleText for a refusal reason; the same shortened text is used for the log and
// for the reply.
constexpr qsizetype RefusalTextLimit = 80;
} // namespace

CommandContext::CommandContext(Database &database, ServerLog &log, ServerSettings &settings, LoginThrottle &throttle,
                               Deferrer &deferrer, ServerEvents &events, Clock clock, KeptReplies::Arrivals arrivals)
    : m_database(database), m_log(log), m_settings(settings), m_throttle(throttle), m_deferrer(deferrer),
      m_events(events), m_clock(clock), m_refusals(std::move(clock)), m_replies(database, std::move(arrivals))
{
}

QString CommandContext::serverSemester() const
{
    return m_settings.serverSemester(m_clock());
}

void CommandContext::reply(const Request &request, const QByteArray &text)
{
    // Told before the reply leaves, so a desk that has its login can count on being kept.
    Connection &connection = request.connection;
    // Fires at most once per connection because the flag stays set. A connection counts as logged
    // in with a user name or the setup flag.
    if (!connection.keptByTransport && (!connection.user.isEmpty() || connection.setup)) {
        connection.keptByTransport = true;
        m_events.clientLoggedIn(request.client);
    }
    m_events.sendReply(request.client, text);
}

bool CommandContext::mayGrowLarge(const Request &request)
{
    // m_putOff keeps the refusal by ServerEvents; the result is true when the large reply may be
    // added.
    m_putOff = !m_events.mayAddLargeReply(request.client);
    return !m_putOff;
}

void CommandContext::refuse(const Request &request, const QString &reason)
{
    // Reasons may quote what the client sent: a few words of it say enough.
    const QString shown = visibleText(reason, RefusalTextLimit);
    logRefusal(request, u" ◆拒绝："_s + QString::number(request.client) + u' ' + shown);
    reply(request, proto::refusedReply(shown));
}

void CommandContext::logRefusal(const Request &request, const QString &text)
{
    logRefusal(request.connection.address, text);
}

void CommandContext::logRefusal(const QString &computer, const QString &text)
{
    // Summaries of refusals left out earlier are logged first, so they come before this line.
    tellLeftOutRefusals();
    // Only the log line is limited; refuse sends the reply either way.
    if (m_refusals.admit(computer))
        logLine(text);
}

void CommandContext::tellLeftOutRefusals(bool everything)
{
    // Each summary line the refusal counter returns for `everything` becomes its own log line.
    for (const QString &line : m_refusals.summaries(everything))
        logLine(line);
}

void CommandContext::logLine(const QString &text)
{
    m_events.lineLogged(m_log.append(text));
}

void CommandContext::logUserLine(const Request &request, const QString &user, const QString &text)
{
    logLine(userLine(request, user, text));
}

QString CommandContext::userLine(const Request &request, const QString &user, const QString &text)
{
    return u" ◆句柄："_s + QString::number(request.client) + u" ◆录入者："_s + visibleText(user) + text;
}

void CommandContext::showMessage(const Request &request, const QString &user, const QString &statement)
{
    m_events.showMessageLabel(u"编号："_s + QString::number(request.client) + u"   录入者："_s + visibleText(user) +
                              u" 发送过来消息："_s + statement);
}

void CommandContext::setWatchdogPeriod(int milliseconds)
{
    m_events.changeWatchdogPeriod(milliseconds);
}
