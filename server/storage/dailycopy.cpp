#include "dailycopy.h"

#include "database.h"
#include "diskspace.h"
#include "newfile.h"
#include "replacefile.h"
#include "serversettings.h"
#include "timetext.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

DailyCopy::DailyCopy(Database &database, ServerSettings &settings, const DiskSpace &disk,
                     const QString &backupDirectory, Clock clock)
    : m_database(database), m_settings(settings), m_disk(disk), m_directory(backupDirectory), m_clock(std::move(clock))
{
}

std::optional<QString> DailyCopy::makeIfDue()
{
    const QDateTime now = m_clock();
    const QString today = timetext::dateText(now.date());
    if (m_madeOn == today)
        return std::nullopt;
    if (m_settings.lastCopyDate() == today) {
        m_madeOn = today;
        return std::nullopt;
    }
    // Each try writes the whole database: connections must not repeat it one after another.
    if (waitsAfterFailure(now))
        return std::nullopt;
    if (std::optional<QString> shortage = shortOfRoom())
        return shortage->isEmpty() ? std::nullopt : shortage;
    const Outcome copied = copy(today);
    if (copied.failed()) {
        m_failedAt = now;
        return tellOnce(today, u" ◆数据库备份失败：%1；一小时后的连接会再试"_s.arg(copied.reason()));
    }
    m_failedAt = {};
    m_madeOn = today;
    if (!m_settings.setLastCopyDate(today))
        return tellOnce(today, u" ◆数据库已备份，但无法在设置文件中记下备份日期，服务器重启后会再备份一次"_s);
    return std::nullopt;
}

bool DailyCopy::waitsAfterFailure(const QDateTime &now) const
{
    if (!m_failedAt.isValid())
        return false;
    const qint64 since = m_failedAt.secsTo(now);
    // A clock set back does not hold the copy off for longer than the wait.
    return since >= 0 && since < RetryAfter.count();
}

// Nothing when the copy fits; else the line to log, empty when it was logged already. The room
// is looked at for every connection of the day: looking costs nothing, copying is what is spared.
std::optional<QString> DailyCopy::shortOfRoom()
{
    const Outcome room = m_disk.roomFor(QFileInfo(m_database.path()).size(), m_directory);
    if (!room.failed()) {
        m_shortTold = false;
        return std::nullopt;
    }
    if (m_shortTold)
        return QString();
    m_shortTold = true;
    return u" ◆数据库备份失败：%1；腾出空间前不再备份"_s.arg(room.reason());
}

Outcome DailyCopy::copy(const QString &today)
{
    // What makes a copy fail is mostly seen before the database is read.
    const QFileInfo folder(m_directory);
    if (!folder.isDir() || !folder.isWritable())
        return Outcome::failure(u"文件夹 %1 不存在或不能写入"_s.arg(m_directory));
    const QString target = m_directory + u'/' + today + u".mdb"_s;
    const QString partial = target + u".part"_s;
    // A stopped copy's file, or a link, goes; the new one is made here, owner-only, never
    // through a link. SQLite fills it: it takes an empty file.
    QFile::remove(partial);
    QFile made;
    if (const QString error = createNewFile(made, partial, NewFileMode::OwnerOnly); !error.isEmpty())
        return Outcome::failure(error);
    made.close();
    if (!m_database.copyInto(partial) || QFileInfo(partial).isSymLink()) {
        QFile::remove(partial);
        return Outcome::failure(u"无法写入 %1"_s.arg(partial));
    }
    // An older copy of the same day is replaced in one step.
    if (!replaceFile(partial, target)) {
        QFile::remove(partial);
        return Outcome::failure(u"无法改名为 %1"_s.arg(target));
    }
    return Outcome::success();
}

std::optional<QString> DailyCopy::tellOnce(const QString &today, const QString &line)
{
    if (m_toldOn == today)
        return std::nullopt;
    m_toldOn = today;
    return line;
}
