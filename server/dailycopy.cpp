/*
 * Makes at most one database copy per calendar day. makeIfDue compares today's date text with the
 * one stored in the settings. When they differ, it copies the database into a .part file, renames
 * that to <date>.mdb in the backup directory, and records the date only after the rename succeeds.
 */
#include "dailycopy.h"

#include "database.h"
#include "serversettings.h"
#include "timetext.h"

#include <QFile>

#include <cstdio>

using namespace Qt::StringLiterals;

DailyCopy::DailyCopy(Database &database, ServerSettings &settings, const QString &backupDirectory, Clock clock)
    : m_database(database), m_settings(settings), m_directory(backupDirectory), m_clock(std::move(clock))
{
}

Outcome DailyCopy::makeIfDue()
{
    const QString today = timetext::dateText(m_clock().date());
    if (m_settings.lastCopyDate() == today)
        return Outcome::success();
    const QString target = m_directory + u'/' + today + u".mdb"_s;
    const QString partial = target + u".part"_s;
    // VACUUM INTO refuses to write into a file that already exists, so a leftover partial copy
    // must go first.
    QFile::remove(partial);
    if (!m_database.copyInto(partial)) {
        QFile::remove(partial);
        return Outcome::failure(u"无法写入 %1"_s.arg(partial));
    }
    // rename(2) replaces an older copy of the same day in one step.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(partial);
        return Outcome::failure(u"无法改名为 %1"_s.arg(target));
    }
    m_settings.setLastCopyDate(today);
    return Outcome::success();
}
