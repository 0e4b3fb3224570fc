/*
 * Works with plain owners and mode bits: createPrivateFile makes the file with O_EXCL and forces
 * 0600, withdrawOthersAccess strips the group and other bits of this account's regular file, and
 * privateFileExposure reports another owner or any group or other bit, with the command that fixes
 * it.
 */
#include "privatefile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString accountName(uid_t user)
{
    const passwd *account = ::getpwuid(user);
    return account ? QString::fromLocal8Bit(account->pw_name) : QString::number(user);
}

} // namespace

QString createPrivateFile(const QString &path)
{
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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

bool withdrawOthersAccess(const QString &path)
{
    // Opened without following links and without waiting on a fifo, so fstat and fchmod act on the
    // very file checked.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat info = {};
    // Changes only when a bit for others is set: 0640 stays, 0644 becomes 0600 because the group
    // bits go too.
    const bool changed = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                         (info.st_mode & 007) != 0 && ::fchmod(descriptor, info.st_mode & 0700) == 0;
    ::close(descriptor);
    return changed;
}

FileExposure privateFileExposure(const QString &path)
{
    struct stat info = {};
    // stat follows links, so the owner and mode judged are the target's, matching the canonical
    // path reported.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    const QString target = QFileInfo(path).canonicalFilePath();
    // Another account's file is that account's to read and change, whatever its mode.
    if (info.st_uid != ::geteuid()) {
        const QString runner = accountName(::geteuid());
        return {u"属于用户 %1，而服务器以用户 %2 运行"_s.arg(accountName(info.st_uid), runner), target,
                u"chown %1 %2"_s.arg(runner, target)};
    }
    if ((info.st_mode & 077) == 0)
        return {};
    // Mode 0640 is reported as "0640" and answered with chmod 600.
    return {u"的权限是 0%1"_s.arg(QString::number(info.st_mode & 0777, 8)), target, u"chmod 600 %1"_s.arg(target)};
}
