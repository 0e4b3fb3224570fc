#include "dailycopy.h"

#include "database.h"
#include "diskspace.h"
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
    const QString today = timetext::dateText(m_clock().date());
    if (m_madeOn == today)
        return std::nullopt;
    if (m_settings.lastCopyDate() == today) {
        m_madeOn = today;
        return std::nullopt;
    }
    const Outcome copied = copy(today);
    if (copied.failed())
        return tellOnce(today, u" ◆数据库备份失败：%1；以后的连接会再试"_s.arg(copied.reason()));
    m_madeOn = today;
    if (!m_settings.setLastCopyDate(today))
        return tellOnce(today, u" ◆数据库已备份，但无法在设置文件中记下备份日期，服务器重启后会再备份一次"_s);
    return std::nullopt;
}

Outcome DailyCopy::copy(const QString &today)
{
    // What makes a copy fail is mostly seen before the database is read.
    const QFileInfo folder(m_directory);
    if (!folder.isDir() || !folder.isWritable())
        return Outcome::failure(u"文件夹 %1 不存在或不能写入"_s.arg(m_directory));
    const Outcome room = m_disk.room();
    if (room.failed())
        return room;
    const QString target = m_directory + u'/' + today + u".mdb"_s;
    const QString partial = target + u".part"_s;
    QFile::remove(partial);
    if (!m_database.copyInto(partial)) {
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
