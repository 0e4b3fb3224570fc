/*
 * Rations log lines for refusals. admit counts each refusal against its computer's minute and
 * against the shared minute. summaries later turns the counts left out into one line per computer,
 * plus one line for untracked computers. due keeps m_nextLook at the earliest minute end, so
 * summaries can return at once until then.
 */
#include "refusallog.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 MinuteMs = 60 * 1000;
constexpr qint64 Never = std::numeric_limits<qint64>::max();
} // namespace

RefusalLog::RefusalLog(Clock clock) : m_clock(std::move(clock)) {}

// A clock set back ends the minute too, so nothing stays held for long.
bool RefusalLog::over(const Minute &minute, qint64 now)
{
    return minute.start == 0 || now < minute.start || now - minute.start >= MinuteMs;
}

bool RefusalLog::admit(const QString &address)
{
    const qint64 now = m_clock().toMSecsSinceEpoch();
    if (over(m_all, now))
        m_all = Minute{now, 0, 0};
    auto computer = m_computers.find(address);
    if (computer == m_computers.end()) {
        // With 100 computers already held, a new one is not tracked. Its refusal only adds to
        // m_others, which is told once the shared minute ends.
        if (m_computers.size() >= ComputersTracked) {
            ++m_others;
            due(m_all.start + MinuteMs);
            return false;
        }
        computer = m_computers.insert(address, Minute{now, 0, 0});
        due(now + MinuteMs);
    } else if (over(*computer, now)) {
        *computer = Minute{now, 0, computer->left}; // what it left out is still to be told
        due(now + MinuteMs);
    }
    // Example: the sixth refusal of a computer within one minute finds logged at 5, so it is only
    // counted. The same goes for any refusal once 30 lines have gone out in all.
    if (computer->logged >= LinesPerComputer || m_all.logged >= LinesInAll) {
        ++computer->left;
        return false;
    }
    ++computer->logged;
    ++m_all.logged;
    return true;
}

QStringList RefusalLog::summaries(bool everything)
{
    // Asked after every request: with nothing held there is no need to read the clock.
    if (m_nextLook == Never)
        return {};
    const qint64 now = m_clock().toMSecsSinceEpoch();
    const bool setBack = now < m_lastLook;
    m_lastLook = now;
    // A clock set back makes over() end every minute, so the look is not put off until m_nextLook.
    if (!everything && !setBack && now < m_nextLook)
        return {};
    QStringList lines;
    m_nextLook = Never;
    for (auto computer = m_computers.begin(); computer != m_computers.end();) {
        if (!everything && !over(*computer, now)) {
            due(computer->start + MinuteMs);
            ++computer;
            continue;
        }
        if (computer->left > 0)
            lines.append(
                u" ◆另有 %1 条来自 %2 的拒绝或断开连接未记入日志（每台电脑每分钟记 %3 条）"_s.arg(computer->left)
                    .arg(computer.key())
                    .arg(LinesPerComputer));
        computer = m_computers.erase(computer);
    }
    if (m_others > 0) {
        if (everything || over(m_all, now)) {
            lines.append(u" ◆另有 %1 条来自其他电脑的拒绝或断开连接未记入日志"_s.arg(m_others));
            m_others = 0;
        } else {
            due(m_all.start + MinuteMs);
        }
    }
    return lines;
}
