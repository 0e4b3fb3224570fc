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
    const QString source = QDir(templateDirectory).absoluteFilePath(u"sys_setup.dgg"_s);
    if (!QFile::exists(source))
        return {false, u"找不到设置文件模板 %1"_s.arg(source)};
    if (!QDir().mkpath(QDir(runDirectory).absoluteFilePath(u"user"_s)))
        return {false, u"无法创建文件夹 %1/user"_s.arg(runDirectory)};
    // Templates are installed read-only for users; the copy is the user's own to change.
    if (!QFile::copy(source, target)) {
        // Another client of the same user may have copied it a moment ago.
        if (QFile::exists(target))
            return {true, u"使用已有的设置文件 %1"_s.arg(target)};
        return {false, u"无法把 %1 复制为 %2"_s.arg(source, target)};
    }
    if (!QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
        return {false, u"设置文件 %1 不可写"_s.arg(target)};
    return {true, u"已从 %1 复制设置文件 %2"_s.arg(source, target)};
}
