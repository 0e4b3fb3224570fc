#include "newfile.h"

#include <QDir>
#include <QFileInfo>

#include <io.h>

using namespace Qt::StringLiterals;

// Making a link on Windows takes a right ordinary accounts lack, and a file is opened with the
// folder's inherited access: the checks left are the existing name and the link itself.

QString createNewFile(QFile &file, const QString &path, NewFileMode)
{
    if (QFileInfo(path).isSymLink())
        return u"无法创建 %1：已存在（链接）"_s.arg(path);
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return u"无法创建 %1：%2"_s.arg(path, file.errorString());
    return {};
}

bool openToAppend(QFile &file, const QString &path, bool create)
{
    if (QFileInfo(path).isSymLink())
        return false;
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append |
                     (create ? QIODevice::NotOpen : QIODevice::ExistingOnly));
}

QString setOwnerAndMode(QFile &file, const QString &, QFileDevice::Permissions permissions)
{
    if (!file.setPermissions(permissions))
        return u"无法设置 %1 的权限"_s.arg(file.fileName());
    return {};
}

QString makeFolderLike(const QString &path, const QString &)
{
    const QFileInfo there(path);
    if (there.isDir() && !there.isSymLink())
        return {};
    if (there.exists() || there.isSymLink() || !QDir().mkdir(path))
        return u"无法创建文件夹 %1"_s.arg(path);
    return {};
}

bool syncToDisk(QFile &file)
{
    return file.flush() && ::_commit(file.handle()) == 0;
}

bool syncFolder(const QString &)
{
    return true;
}
