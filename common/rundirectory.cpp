/*
 * Decides where a server or client keeps its data. A --root option wins, then a portable layout
 * beside the program; an installed program uses a system data folder for the server or the user's
 * settings folder for the client. Each choice carries a Chinese reason to show, and the installed
 * defaults also set the third field to true. On Windows a program counts as installed when it lies
 * under a Program Files folder, its folder takes no new files, or its templates are present;
 * elsewhere, when it sits in bin/ with neither server/ nor user/ beside it.
 */
#include "rundirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <optional>

#if defined(Q_OS_WIN)
#include "systemfolders.h"
#endif

using namespace Qt::StringLiterals;

namespace {

#if defined(Q_OS_WIN)

const QString PortableReason = u"便携布局（程序所在的文件夹可写，server\\ 与 user\\ 在程序旁）"_s;
const QString InstalledReason = u"已安装的程序（在 Program Files 下，或程序所在的文件夹不可写）"_s;

QString portableDirectory(const QString &programDirectory)
{
    return QDir(programDirectory).absolutePath();
}

// Whether a file can be made there: the folder's attributes alone do not tell what its ACL allows.
bool takesNewFiles(const QString &folder)
{
    // The probe is removed when it goes out of scope; only whether open succeeded is kept.
    QTemporaryFile probe(QDir(folder).filePath(u"tavrelo-probe-XXXXXX"_s));
    return probe.open();
}

QString serverDataDirectory()
{
    return systemfolders::programData() + u"/Tavrelo"_s;
}

#else

const QString PortableReason = u"便携布局（bin/ 旁有 server/ 或 user/ 文件夹，或程序不在 bin/ 中）"_s;
const QString InstalledReason = u"已安装的程序（bin/ 旁没有 server/ 或 user/ 文件夹）"_s;

QString portableDirectory(const QString &programDirectory)
{
    QDir directory(programDirectory);
    // Only a bin folder is stepped out of, so server/ and user/ are looked for beside it.
    if (directory.dirName() == QLatin1String("bin"))
        directory.cdUp();
    return directory.absolutePath();
}

QString serverDataDirectory()
{
    return QStringLiteral(TAVRELO_STATE_DIRECTORY);
}

#endif

std::optional<RunDirectoryChoice> givenOrPortable(const QString &rootOption, const QString &programDirectory)
{
    // An explicit --root is made absolute and wins; nullopt leaves the installed default to the
    // caller.
    if (!rootOption.isEmpty())
        return RunDirectoryChoice{QDir(rootOption).absolutePath(), u"由 --root 指定"_s};
    if (!isInstalledProgram(programDirectory))
        return RunDirectoryChoice{portableDirectory(programDirectory), PortableReason};
    return std::nullopt;
}

// "C:/Program Files/x" lies in "C:/Program Files"; "C:/Program Files Old" does not.
bool liesIn(const QString &path, const QString &folder)
{
    // Backslashes become slashes before cleaning, so both spellings compare alike.
    const QString cleanPath = QDir::cleanPath(QString(path).replace(u'\\', u'/'));
    const QString cleanFolder = QDir::cleanPath(QString(folder).replace(u'\\', u'/'));
    if (cleanFolder.isEmpty() || !cleanPath.startsWith(cleanFolder, Qt::CaseInsensitive))
        return false;
    // The match must end at a separator: equal paths, a slash right after the folder, or a folder
    // that itself ends in "/", such as "C:/".
    return cleanPath.size() == cleanFolder.size() || cleanPath.at(cleanFolder.size()) == u'/' ||
           cleanFolder.endsWith(u'/');
}

} // namespace

bool isInstalledWindowsProgram(const QString &programDirectory, const QStringList &programFilesFolders,
                               bool folderWritable, bool templatesInstalled)
{
    for (const QString &folder : programFilesFolders) {
        if (liesIn(programDirectory, folder))
            return true;
    }
    // Outside Program Files, a folder that takes no new files or installed templates still mean
    // installed.
    return !folderWritable || templatesInstalled;
}

bool isInstalledProgram(const QString &programDirectory)
{
#if defined(Q_OS_WIN)
    return isInstalledWindowsProgram(programDirectory, systemfolders::programFiles(), takesNewFiles(programDirectory),
                                     QFileInfo(installedTemplateDirectory(programDirectory)).isDir());
#else
    const QDir directory(programDirectory);
    // Outside bin/ the layout is always portable.
    if (directory.dirName() != QLatin1String("bin"))
        return false;
    const QString above = portableDirectory(programDirectory);
    return !QFileInfo(above + u"/server"_s).isDir() && !QFileInfo(above + u"/user"_s).isDir();
#endif
}

RunDirectoryChoice chooseServerDirectory(const QString &rootOption, const QString &programDirectory)
{
    if (auto choice = givenOrPortable(rootOption, programDirectory))
        return *choice;
    // The third field, true, marks this as the installed default.
    return {serverDataDirectory(), InstalledReason + u"：服务的数据目录，可用 --root 另行指定"_s, true};
}

RunDirectoryChoice chooseClientDirectory(const QString &rootOption, const QString &programDirectory,
                                         const QString &settingsHome)
{
    if (auto choice = givenOrPortable(rootOption, programDirectory))
        return *choice;
    return {QDir(settingsHome).absolutePath(),
            InstalledReason + u"：用户的配置目录，首次启动时从 %1 复制 user/sys_setup.dgg"_s.arg(
                                  installedTemplateDirectory(programDirectory)),
            true};
}

QString userSettingsHome()
{
#if defined(Q_OS_WIN)
    return systemfolders::roamingAppData() + u"/Tavrelo"_s;
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/tavrelo"_s;
#endif
}

QString installedTemplateDirectory(const QString &programDirectory)
{
    // Resolved against the program folder and cleaned of "." and ".." steps.
    return QDir::cleanPath(QDir(programDirectory).absoluteFilePath(QStringLiteral(TAVRELO_TEMPLATES_FROM_BIN)));
}
