#include "processlist.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <tlhelp32.h>
#else
#include <QFile>
#include <array>
#include <climits>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The path the operating system reports for a process of this program file.
QString resolvedProgramPath(const QString &programFilePath)
{
    const QFileInfo info(programFilePath);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // The file is gone (replaced or deleted) while a process of it may still run.
    const QString directory = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((directory.isEmpty() ? info.absolutePath() : directory) + u'/' + info.fileName());
}

#if defined(Q_OS_WIN)

QList<qint64> processIdsOf(const QString &wantedPath)
{
    const QString wanted = QDir::toNativeSeparators(wantedPath);
    const QString wantedName = QFileInfo(wantedPath).fileName();
    QList<qint64> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return ids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        // The image name alone is cheap; only candidates are opened for their full path.
        if (QString::fromWCharArray(entry.szExeFile).compare(wantedName, Qt::CaseInsensitive) != 0)
            continue;
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (process == nullptr)
            continue;
        wchar_t image[32768];
        DWORD size = static_cast<DWORD>(std::size(image));
        if (QueryFullProcessImageNameW(process, 0, image, &size)
            && QString::fromWCharArray(image, static_cast<int>(size)).compare(wanted, Qt::CaseInsensitive) == 0)
            ids.append(entry.th32ProcessID);
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return ids;
}

#else

// Linux: /proc/<pid>/exe names the executable; processes of other users cannot be read and
// are skipped, zombies have no executable left.
QString executableOf(const QString &processId)
{
    std::array<char, PATH_MAX> target{};
    const QByteArray link = QFile::encodeName(u"/proc/"_s + processId + u"/exe"_s);
    const ssize_t length = ::readlink(link.constData(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size())
        return {};
    QString path = QFile::decodeName(QByteArray(target.data(), length));
    // A program file replaced while running (a new build copied in) still names that program.
    const QString deleted = u" (deleted)"_s;
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

QList<qint64> processIdsOf(const QString &wantedPath)
{
    QList<qint64> ids;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isNumber = false;
        const qint64 id = entry.toLongLong(&isNumber);
        if (isNumber && executableOf(entry) == wantedPath)
            ids.append(id);
    }
    return ids;
}

#endif

} // namespace

QList<qint64> processIdsOfProgram(const QString &programFilePath)
{
    return processIdsOf(resolvedProgramPath(programFilePath));
}

bool isProgramRunning(const QString &programFilePath)
{
    return !processIdsOfProgram(programFilePath).isEmpty();
}

bool startProgramDetached(const QString &programFilePath, const QStringList &arguments)
{
    const QFileInfo info(programFilePath);
    return QProcess::startDetached(info.absoluteFilePath(), arguments, info.absolutePath());
}

bool startProgramUnlessRunning(const QString &programFilePath, const QStringList &arguments)
{
    return !isProgramRunning(programFilePath) && startProgramDetached(programFilePath, arguments);
}

QString programFileName(const QString &programName)
{
#if defined(Q_OS_WIN)
    return programName + u".exe"_s;
#else
    return programName;
#endif
}
