#include "serverlog.h"

#include "gbk.h"
#include "newfile.h"
#include "timetext.h"
#include "visibletext.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Callers escape and cut what clients sent; this only keeps any line from breaking the file.
constexpr qsizetype MaxLineLength = 20000;

} // namespace

ServerLog::ServerLog(const QString &logDirectory, Clock clock)
    : m_directory(logDirectory), m_clock(std::move(clock)), m_toJournal(!qEnvironmentVariableIsEmpty("JOURNAL_STREAM"))
{
}

QString ServerLog::currentPath() const
{
    return pathFor(m_clock().date());
}

QString ServerLog::pathFor(const QDate &date) const
{
    return m_directory + u'/' + timetext::logFileName(date);
}

void ServerLog::writeStartLine()
{
    append(u" ◆服务器启动"_s);
}

void ServerLog::writeExitLine()
{
    append(u" ◆服务器退出"_s);
}

QString ServerLog::append(const QString &text, Folder folder)
{
    // One reading of the clock, so a line written at midnight goes to the month its time names.
    const QDateTime now = m_clock();
    const QString line = timetext::timeText(now) + visibleText(text, MaxLineLength);
    appendLine(pathFor(now.date()), line, folder);
    return line;
}

bool ServerLog::appendLine(const QString &path, const QString &line, Folder folder)
{
    QMutexLocker lock(&m_mutex);
    if (m_toJournal) {
        const QByteArray text = line.toUtf8() + '\n';
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
        std::fflush(stdout);
    }
    QFile file;
    // The folder is looked after only when the file does not open: a look at every line costs
    // as much as writing the line. A link at the file's name is never followed.
    if (!openToAppend(file, path, true) &&
        (folder == Folder::MustExist || !QDir().mkpath(m_directory) || !openToAppend(file, path, true)))
        return false;
    return file.write(gbk::encode(line) + "\r\n") >= 0;
}
