#include "processlist.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <array>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <tlhelp32.h>
#else
#include <QFile>
#include <climits>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The path the operating system reports for a process of this program file.
QString resolvedProgramPath(const QString &programFilePath)
{
    const QFileInfo info(programFilePath);
#if !defined(Q_OS_WIN)
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
#endif
    // The file may be gone (replaced or deleted) while a process of it still runs. On Windows the
    // name stays as asked: the file system would answer "Server.exe" for "server.exe".
    const QString directory = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((directory.isEmpty() ? info.absolutePath() : directory) + u'/' + info.fileName());
}

#if defined(Q_OS_WIN)

// The snapshot names each process's image; only those named like the program are opened for their
// full path, which processes of other users or protected ones may refuse: those are skipped.
QList<qint64> processIdsOf(const QString &wantedPath)
{
    const QString wantedName = QFileInfo(wantedPath).fileName();
    QList<qint64> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return ids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        const QString imageName = QString::fromWCharArray(entry.szExeFile);
        if (imageName != wantedName)
            continue;
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (process == nullptr)
            continue;
        std::array<wchar_t, 32768> image{};
        DWORD size = DWORD(image.size());
        if (QueryFullProcessImageNameW(process, 0, image.data(), &size)
            && isImageOfProgram({imageName, QString::fromWCharArray(image.data(), int(size))}, wantedPath,
                                PathStyle::Windows))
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
        if (!isNumber)
            continue;
        const QString executable = executableOf(entry);
        if (isImageOfProgram({QFileInfo(executable).fileName(), executable}, wantedPath, PathStyle::Posix))
            ids.append(id);
    }
    return ids;
}

#endif

} // namespace

bool isImageOfProgram(const ProcessImage &image, const QString &programFilePath, PathStyle style)
{
    const bool windows = style == PathStyle::Windows;
    const auto cleaned = [windows](QString path) {
        if (windows)
            path.replace(u'\\', u'/');
        return QDir::cleanPath(path);
    };
    const QString path = cleaned(image.path);
    const QString program = cleaned(programFilePath);
    const QString programName = program.mid(program.lastIndexOf(u'/') + 1);
    // The image name is compared byte for byte, whatever the file system does with case.
    return !image.name.isEmpty() && image.name == programName && path.endsWith(u'/' + image.name)
        && path.compare(program, windows ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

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
