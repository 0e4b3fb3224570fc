/*
 * Runs the copies off the calling thread, each run as a std::async task: surveyCopies once at
 * construction, runDailyCopy afterwards, and each task calls done when it ends. The owner calls
 * startIfDue to begin a run and finish to collect it. While m_running holds a future, no run
 * starts, so finish must be called after done before the next run. finish folds the result into
 * m_state and log lines, and failures hold later tries off for RetryAfter.
 */
#include "dailycopy.h"

#include "diskspace.h"
#include "keptcopies.h"
#include "serverpaths.h"
#include "serversettings.h"
#include "timetext.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

DailyCopy::DailyCopy(ServerSettings &settings, const DiskSpace &disk, const ServerPaths &paths, Clock clock,
                     std::function<void()> done)
    : m_settings(settings), m_disk(disk), m_clock(std::move(clock)), m_done(std::move(done))
{
    m_places.database = paths.database;
    m_places.serverDirectory = paths.serverDirectory;
    m_places.folder = paths.backupDirectory;
    m_places.secondFolder = m_settings.copySecondPlace();
    // This records the folder the run uses, because m_places.secondFolder is reread from the
    // settings while a run goes on.
    m_runningSecond = m_places.secondFolder;
    // A second place on a share may take its time to answer: not on the worker.
    m_survey = true;
    m_busy = true;
    // The task works on copies of places and done, so it never touches this object.
    m_running = std::async(std::launch::async, [places = m_places, done = m_done] {
        CopyRun run = surveyCopies(places);
        done();
        return run;
    });
}

DailyCopy::~DailyCopy()
{
    // Waiting here ensures the task has ended before any member is destroyed.
    if (m_running.valid())
        m_running.wait();
}

std::optional<QString> DailyCopy::startIfDue()
{
    if (m_running.valid())
        return std::nullopt;
    const QDateTime now = m_clock();
    const QString today = timetext::dateText(now.date());
    // A date already in the settings counts as made, so a restart on a copied day does not copy
    // again.
    if (m_madeOn != today && m_settings.lastCopyDate() == today)
        m_madeOn = today;
    // The second place is reread on each call, so a change in the settings takes effect at the
    // next check.
    m_places.secondFolder = m_settings.copySecondPlace();
    if (m_madeOn != today) {
        // Each try writes the whole database: connections must not repeat it one after another.
        if (waits(m_failedAt, now))
            return std::nullopt;
        if (std::optional<QString> shortage = shortOfRoom())
            return shortage->isEmpty() ? std::nullopt : shortage;
        start(true);
        return std::nullopt;
    }
    // The day's copy is made; a second place that missed it, or one named since, catches up.
    const bool secondLacks = m_places.secondFolder != m_state.secondFolder || !m_state.secondHas;
    if (!m_places.secondFolder.isEmpty() && secondLacks && !waits(m_secondFailedAt, now))
        start(false);
    return std::nullopt;
}

void DailyCopy::start(bool makeLocal)
{
    QString problem;
    // When the rule cannot be read, rule is empty and problem says why. The task then reports
    // problem as the prune problem and deletes nothing.
    std::optional<KeepRule> rule = keepRuleFrom(m_settings.copyKeepDays(), m_settings.copyKeepMonths(), &problem);
    m_makingLocal = makeLocal;
    m_survey = false;
    m_busy = true;
    m_runningSecond = m_places.secondFolder;
    m_running = std::async(std::launch::async,
                           [places = m_places, day = m_clock().date(), makeLocal, rule, problem, done = m_done] {
                               CopyRun run = runDailyCopy(places, day, makeLocal, rule);
                               if (!rule)
                                   run.pruneProblem = problem;
                               done();
                               return run;
                           });
}

QStringList DailyCopy::finish()
{
    QStringList lines;
    if (!m_running.valid())
        return lines;
    // get() blocks until the task ends and leaves the future empty, which lets startIfDue begin
    // the next run.
    const CopyRun run = m_running.get();
    m_state.known = true;
    m_state.secondFolder = m_runningSecond;
    // The survey only fills the state. It logs nothing and sets no retry time.
    if (m_survey) {
        m_state.lastGood = run.made ? run.name : QString();
        m_state.size = run.size;
        m_state.secondHas = run.second == CopyRun::Second::Put;
        m_state.secondProblem = run.secondProblem;
        return lines;
    }
    took(run, lines);
    return lines;
}

void DailyCopy::took(const CopyRun &run, QStringList &lines)
{
    const QDateTime now = m_clock();
    const QString today = timetext::dateText(now.date());
    if (!run.made) {
        m_failedAt = now;
        m_state.trouble = run.problem;
        tellOnce(m_failureToldOn, u" ◆数据库备份失败：%1；一小时后的连接会再试"_s.arg(run.problem), lines);
        return;
    }
    m_state.trouble.clear();
    m_state.lastGood = run.name;
    m_state.size = run.size;
    // Only a run that made the local copy marks the day done. A catch-up leaves m_madeOn and
    // m_failedAt as they were.
    if (m_makingLocal) {
        m_failedAt = {};
        m_madeOn = today;
        // If the date cannot be written, the day still counts as done in this process, but a
        // restart copies again.
        if (!m_settings.setLastCopyDate(today))
            lines << u" ◆数据库已备份，但无法在设置文件中记下备份日期，服务器重启后会再备份一次"_s;
    }
    m_state.secondHas = run.second == CopyRun::Second::Put;
    m_state.secondProblem = run.secondProblem;
    if (run.second == CopyRun::Second::Missed) {
        m_secondFailedAt = now;
        tellOnce(m_secondToldOn,
                 u" ◆数据库备份未能另存到 %1：%2；一小时后的连接会再试"_s.arg(m_state.secondFolder, run.secondProblem),
                 lines);
    } else {
        m_secondFailedAt = {};
    }
    if (!run.pruned.isEmpty())
        lines << u" ◆已删除 %1 中的旧备份：%2"_s.arg(m_places.folder, run.pruned.join(u"、"_s));
    if (!run.prunedThere.isEmpty())
        lines << u" ◆已删除 %1 中的旧备份：%2"_s.arg(m_runningSecond, run.prunedThere.join(u"、"_s));
    if (!run.pruneProblem.isEmpty())
        tellOnce(m_ruleToldOn, u" ◆旧备份未删除：%1"_s.arg(run.pruneProblem), lines);
}

bool DailyCopy::waits(const QDateTime &failedAt, const QDateTime &now) const
{
    if (!failedAt.isValid())
        return false;
    // For example, if RetryAfter were 3600 s and the failure came at 10:00, a check at 10:30 gives
    // 1800 and waits, one at 11:00 gives 3600 and runs, and a clock set back to 9:00 gives a
    // negative value and runs.
    const qint64 since = failedAt.secsTo(now);
    // A clock set back does not hold the copy off for longer than the wait.
    return since >= 0 && since < RetryAfter.count();
}

// Nothing when the copy fits; else the line to log, empty when it was logged already. The room
// is looked at for every connection of the day: looking costs nothing, copying is what is spared.
std::optional<QString> DailyCopy::shortOfRoom()
{
    // The room asked for in the backup folder is the database's current size.
    const Outcome room = m_disk.roomFor(QFileInfo(m_places.database).size(), m_places.folder);
    if (!room.failed()) {
        // The flag resets once there is room, so a later shortage is logged again.
        m_shortTold = false;
        return std::nullopt;
    }
    m_state.trouble = room.reason();
    if (m_shortTold)
        return QString();
    m_shortTold = true;
    return u" ◆数据库备份失败：%1；腾出空间前不再备份"_s.arg(room.reason());
}

void DailyCopy::tellOnce(QString &toldOn, const QString &line, QStringList &lines)
{
    const QString today = timetext::dateText(m_clock().date());
    // One line per kind per calendar day: a repeat on the same day adds nothing, and the next day
    // it is told again.
    if (toldOn == today)
        return;
    toldOn = today;
    lines << line;
}
