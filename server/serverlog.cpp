#include "serverlog.h"

#include "gbk.h"
#include "timetext.h"

#include <QFile>

using namespace Qt::StringLiterals;

ServerLog::ServerLog(const QString &logDirectory, Clock clock) : m_directory(logDirectory), m_clock(std::move(clock)) {}

QString ServerLog::currentPath() const
{
    return m_directory + u'/' + timetext::logFileName(m_clock().date());
}

QString ServerLog::timeText() const
{
    return timetext::timeText(m_clock());
}

void ServerLog::writeStartLine()
{
    appendLine(timeText() + u" ◆服务器启动"_s, true);
}

void ServerLog::writeExitLine()
{
    appendLine(timeText() + u" ◆服务器退出"_s, false);
}

QString ServerLog::append(const QString &text)
{
    const QString line = timeText() + text;
    appendLine(line, false);
    return line;
}

bool ServerLog::appendLine(const QString &line, bool create)
{
    QMutexLocker lock(&m_mutex);
    QFile file(currentPath());
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append;
    if (!create)
        mode |= QIODevice::ExistingOnly;
    if (!file.open(mode))
        return false;
    return file.write(gbk::encode(line) + "\r\n") >= 0;
}
