#include "reportread.h"

#include "awardreply.h"
#include "gbk.h"
#include "replykinds.h"
#include "rosterreplies.h"
#include "rosterrequests.h"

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
    m_refusal.clear();
    giveUp(u"连接已中断，请重新生成"_s);
}

bool ReportRead::start(const awards::ReportPeriod &period)
{
    if (running())
        return false;
    const QString categories = roster::workCategoriesRequest();
    if (!m_send(categories))
        return false;
    m_send(awards::reportSelectRequest(period));
    m_send(categories);
    m_reads.append(Stage::FirstFence);
    m_wanted = true;
    m_timer.start();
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
    Stage &stage = m_reads.first();
    switch (stage) {
    case Stage::FirstFence:
        // An award reply before the fence answers a read of the award page.
        if (kind != ReplyKind::WorkCategories)
            return false;
        for (const roster::AwardLevel &level : roster::parseWorkCategories(reply).levels)
            m_levels.append(level.name);
        stage = Stage::Awards;
        return true;
    case Stage::Awards:
        if (kind == ReplyKind::Awards) {
            m_fields = awards::awardReplyFields(reply);
            stage = Stage::LastFence;
            return true;
        }
        if (kind == ReplyKind::Refused) {
            m_refusal = gbk::decodeLenient(reply);
            stage = Stage::LastFence;
            return true;
        }
        if (kind != ReplyKind::WorkCategories)
            return false;
        finish(); // no award in the period: the server sent nothing
        return true;
    case Stage::LastFence:
        if (kind != ReplyKind::WorkCategories)
            return false;
        finish();
        return true;
    }
    return false;
}

// The oldest read is answered; only the newest one is shown, and only while it is waited for.
void ReportRead::finish()
{
    m_reads.removeFirst();
    if (m_reads.isEmpty() && m_wanted) {
        m_wanted = false;
        m_timer.stop();
        if (m_refusal.isEmpty())
            Q_EMIT arrived(m_fields, m_levels);
        else
            Q_EMIT failed(m_refusal);
    }
    m_fields.clear();
    m_levels.clear();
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
