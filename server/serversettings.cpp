/*
 * Gives each entry of server_setup.ini a getter and, where the server changes it, a setter. Every
 * getter and setter goes through read or write, which hold one mutex while handing the file and an
 * entry path to readSetting or writeSetting.
 */
#include "serversettings.h"

#include "semester.h"
#include "settingsdocument.h"

using namespace Qt::StringLiterals;

namespace {
// The entry paths go as they stand to readSetting and writeSetting; changing one changes which
// entry existing files are read from.
const QString SemesterPath = u"@1/年度信息/年度"_s;
const QString CopyDatePath = u"@1/日期/年月日"_s;
const QString InitialPasswordPath = u"@1/初始化/密码"_s;
const QString PasswordChangedPath = u"@1/初始化/修改于"_s;
const QString JournalPath = u"@1/数据库/日志方式"_s;
const QString LeastFreeSpacePath = u"@1/磁盘/剩余空间下限MB"_s;
const QString SecondPlacePath = u"@1/备份/另存到"_s;
const QString KeepDaysPath = u"@1/备份/保留天数"_s;
const QString KeepMonthsPath = u"@1/备份/保留月数"_s;
} // namespace

ServerSettings::ServerSettings(const QString &file) : m_file(file) {}

QString ServerSettings::manualSemester() const
{
    return read(SemesterPath);
}

bool ServerSettings::setManualSemester(const QString &code)
{
    return write(SemesterPath, code);
}

QString ServerSettings::serverSemester(const QDateTime &now) const
{
    const QString manual = manualSemester();
    // An empty manual entry, whether missing or cleared, falls back to the code of the given date,
    // so the semester follows the clock until one is set by hand.
    return manual.isEmpty() ? semester::codeOf(now.date()) : manual;
}

QString ServerSettings::lastCopyDate() const
{
    return read(CopyDatePath);
}

bool ServerSettings::setLastCopyDate(const QString &dateText)
{
    return write(CopyDatePath, dateText);
}

QString ServerSettings::initializationPassword() const
{
    return read(InitialPasswordPath);
}

// The note's write result is dropped; only the clearing of the password decides what is returned.
bool ServerSettings::forgetInitializationPassword(const QString &dateText)
{
    // The note is written where the file has room for it; the password goes in any case.
    write(PasswordChangedPath, u"%1 在客户端修改了初始化密码，这里不再保存"_s.arg(dateText));
    return write(InitialPasswordPath, QString());
}

QString ServerSettings::journalMode() const
{
    return read(JournalPath);
}

QString ServerSettings::leastFreeSpace() const
{
    return read(LeastFreeSpacePath);
}

QString ServerSettings::copySecondPlace() const
{
    return read(SecondPlacePath);
}

QString ServerSettings::copyKeepDays() const
{
    return read(KeepDaysPath);
}

QString ServerSettings::copyKeepMonths() const
{
    return read(KeepMonthsPath);
}

QString ServerSettings::read(const QString &path) const
{
    // The lock spans one whole load and save, so a read on one thread never sees a write from
    // another half done, and two writes never interleave.
    QMutexLocker lock(&m_mutex);
    return readSetting(m_file, path);
}

bool ServerSettings::write(const QString &path, const QString &text)
{
    QMutexLocker lock(&m_mutex);
    // Returns what writeSetting reports, so a setter's caller learns whether the file took the
    // change.
    return writeSetting(m_file, path, text);
}
