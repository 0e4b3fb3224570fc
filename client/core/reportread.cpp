#include "reportread.h"

#include "awardreply.h"
#include "gbk.h"
#include "replykinds.h"
#include "rosterreplies.h"
#include "rosterrequests.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int DefaultTimeout = 30000;

} // namespace

ReportRead::ReportRead(Sender send, QObject *parent) : QObject(parent), m_send(std::move(send))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DefaultTimeout);
    connect(&m_timer, &QTimer::timeout, this, [this] { giveUp(u"服务器没有回答，请稍后再试"_s); });
}

// A new connection answers nothing sent on the old one, and its greeting asks for 工作类别表 itself.
void ReportRead::interrupt()
{
    m_othersCategories = 0;
    m_reads.clear();
    m_fields.clear();
    m_levels.clear();
    m_posts.clear();
    m_refusal.clear();
    giveUp(u"连接已中断，请重新生成"_s);
}

bool ReportRead::start(const awards::ReportPeriod &period)
{
    if (running() || !sendFenced({awards::reportSelectRequest(period), awards::reportRosterRequest(period)}, true))
        return false;
    m_wanted = true;
    m_timer.start();
    return true;
}

bool ReportRead::lookUpPosts(const QString &semester)
{
    return sendFenced({awards::reportRosterRequest({semester, false})}, false);
}

bool ReportRead::sendFenced(const QStringList &requests, bool report)
{
    const QString categories = roster::workCategoriesRequest();
    if (!m_send(categories))
        return false;
    for (const QString &request : requests)
        m_send(request);
    m_send(categories);
    m_reads.append({report, requests.size(), false, 0});
    return true;
}

bool ReportRead::take(const QByteArray &reply)
{
    const ReplyKind kind = classifyReply(reply);
    // Asked before the read began, so answered before its fences.
    if (kind == ReplyKind::WorkCategories && m_othersCategories > 0) {
        --m_othersCategories;
        return false;
    }
    if (m_reads.isEmpty())
        return false;
    Pending &read = m_reads.first();
    if (!read.fenced) {
        // An award reply before the fence answers a read of the award page.
        if (kind != ReplyKind::WorkCategories)
            return false;
        for (const roster::AwardLevel &level : roster::parseWorkCategories(reply).levels)
            m_levels.append(level.name);
        read.fenced = true;
        return true;
    }
    switch (kind) {
    case ReplyKind::Awards:
        ++read.answered;
        m_fields = awards::awardReplyFields(reply);
        return true;
    case ReplyKind::Roster:
        ++read.answered;
        for (const roster::RosterLine &line : roster::parseRosterReply(reply))
            m_posts.insert(line[roster::field::Name], line[roster::field::Post]);
        return true;
    case ReplyKind::Refused:
        // Once every request between the fences has its answer, a refusal answers the last fence:
        // waiting on for it would take the next read's first fence and stay a reply behind.
        if (read.answered == read.asked) {
            finish();
            return true;
        }
        ++read.answered;
        m_refusal = gbk::decodeLenient(reply);
        return true;
    case ReplyKind::WorkCategories:
        finish(); // an empty result got no reply at all
        return true;
    default:
        return false;
    }
}

// The oldest read is answered; only the newest report read is shown, and only while it is waited
// for. A look-up of posts is always answered: a refusal (no rights yet) gives none.
void ReportRead::finish()
{
    const Pending read = m_reads.takeFirst();
    if (!read.report) {
        if (m_refusal.isEmpty())
            Q_EMIT postsArrived(m_posts);
    } else if (m_wanted && std::none_of(m_reads.begin(), m_reads.end(), [](const Pending &p) { return p.report; })) {
        m_wanted = false;
        m_timer.stop();
        if (m_refusal.isEmpty())
            Q_EMIT arrived(m_fields, m_levels, m_posts);
        else
            Q_EMIT failed(m_refusal);
    }
    m_fields.clear();
    m_levels.clear();
    m_posts.clear();
    m_refusal.clear();
}

void ReportRead::giveUp(const QString &reason)
{
    if (!m_wanted)
        return;
    m_wanted = false;
    m_timer.stop();
    Q_EMIT failed(reason);
}
