#include "privatefile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

QString createPrivateFile(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return u"无法创建 %1：%2"_s.arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    // The umask can only take bits away; set them again in case it took the owner's.
    const bool modeSet = ::fchmod(descriptor, 0600) == 0;
    ::close(descriptor);
    if (!modeSet) {
        QFile::remove(path);
        return u"无法设置 %1 的权限"_s.arg(path);
    }
    return {};
}

FileExposure privateFileExposure(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || (info.st_mode & 077) == 0)
        return {};
    const QString target = QFileInfo(path).canonicalFilePath();
    return {u"的权限是 0%1"_s.arg(QString::number(info.st_mode & 0777, 8)), target, u"chmod 600 %1"_s.arg(target)};
}
