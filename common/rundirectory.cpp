#include "rundirectory.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString portableDirectory(const QString &programDirectory)
{
    QDir directory(programDirectory);
    if (directory.dirName() == QLatin1String("bin"))
        directory.cdUp();
    return directory.absolutePath();
}

std::optional<RunDirectoryChoice> givenOrPortable(const QString &rootOption, const QString &programDirectory)
{
    if (!rootOption.isEmpty())
        return RunDirectoryChoice{QDir(rootOption).absolutePath(), u"由 --root 指定"_s};
    if (!isInstalledProgram(programDirectory))
        return RunDirectoryChoice{portableDirectory(programDirectory),
                                  u"便携布局（bin/ 旁有 server/ 或 user/ 文件夹，或程序不在 bin/ 中）"_s};
    return std::nullopt;
}

const QString InstalledReason = u"已安装的程序（bin/ 旁没有 server/ 或 user/ 文件夹）"_s;

} // namespace

bool isInstalledProgram(const QString &programDirectory)
{
    const QDir directory(programDirectory);
    if (directory.dirName() != QLatin1String("bin"))
        return false;
    const QString above = portableDirectory(programDirectory);
    return !QFileInfo(above + u"/server"_s).isDir() && !QFileInfo(above + u"/user"_s).isDir();
}

RunDirectoryChoice chooseServerDirectory(const QString &rootOption, const QString &programDirectory)
{
    if (auto choice = givenOrPortable(rootOption, programDirectory))
        return *choice;
    return {QStringLiteral(TAVRELO_STATE_DIRECTORY), InstalledReason + u"：服务的数据目录，可用 --root 另行指定"_s,
            true};
}

RunDirectoryChoice chooseClientDirectory(const QString &rootOption, const QString &programDirectory,
                                         const QString &configHome)
{
    if (auto choice = givenOrPortable(rootOption, programDirectory))
        return *choice;
    return {QDir(configHome).absoluteFilePath(u"tavrelo"_s),
            InstalledReason + u"：用户的配置目录，首次启动时从 %1 复制 user/sys_setup.dgg"_s.arg(
                                  installedTemplateDirectory(programDirectory)),
            true};
}

QString installedTemplateDirectory(const QString &programDirectory)
{
    return QDir::cleanPath(QDir(programDirectory).absoluteFilePath(QStringLiteral(TAVRELO_TEMPLATES_FROM_BIN)));
}
