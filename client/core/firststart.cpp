#include "firststart.h"

#include "clientpaths.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

FirstStartResult prepareUserSettings(const QString &runDirectory, const QString &templateDirectory)
{
    const QString target = QDir().absoluteFilePath(clientpaths::settingsFile(runDirectory));
    if (QFile::exists(target))
        return {true, u"使用已有的设置文件 %1"_s.arg(target)};
    const QString sourcePath = QDir(templateDirectory).absoluteFilePath(u"sys_setup.dgg"_s);
    if (!QFile::exists(sourcePath))
        return {false, u"找不到设置文件模板 %1"_s.arg(sourcePath)};
    if (!QDir().mkpath(QDir(runDirectory).absoluteFilePath(u"user"_s)))
        return {false, u"无法创建文件夹 %1/user"_s.arg(runDirectory)};
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return {false, u"无法读取设置文件模板 %1"_s.arg(sourcePath)};
    const QByteArray bytes = source.readAll();
    // The user's own copy, readable by nobody else from its first byte: it holds the pinned server.
    QFile copy(target);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
        // Another client of the same user may have made it a moment ago.
        if (QFile::exists(target))
            return {true, u"使用已有的设置文件 %1"_s.arg(target)};
        return {false, u"无法创建设置文件 %1"_s.arg(target)};
    }
    if (copy.write(bytes) != bytes.size() || !copy.flush()) {
        copy.close();
        copy.remove();
        return {false, u"无法把 %1 复制为 %2"_s.arg(sourcePath, target)};
    }
    return {true, u"已从 %1 复制设置文件 %2"_s.arg(sourcePath, target)};
}
