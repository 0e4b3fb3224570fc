#include "folderowner.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The account's own groups where the system knows its name, else only the folder's group.
bool takeGroups(const passwd *account, gid_t group)
{
    if (account)
        return ::initgroups(account->pw_name, group) == 0;
    return ::setgroups(1, &group) == 0;
}

} // namespace

QString otherOwnerForRoot(const QString &folder)
{
    struct stat link = {};
    if (::geteuid() != 0 || ::lstat(QFile::encodeName(folder).constData(), &link) != 0 || link.st_uid == 0)
        return {};
    const passwd *account = ::getpwuid(link.st_uid);
    return account ? QString::fromLocal8Bit(account->pw_name) : QString::number(link.st_uid);
}

OwnerSwitch actAsOwnerOf(const QString &folder)
{
    struct stat link = {};
    struct stat target = {};
    const QByteArray path = QFile::encodeName(folder);
    if (::geteuid() != 0 || ::lstat(path.constData(), &link) != 0 || ::stat(path.constData(), &target) != 0)
        return {};
    // A folder that is a link another account made leads wherever that account chose: its maker acts.
    const struct stat &info = link.st_uid != 0 ? link : target;
    if (info.st_uid == 0)
        return {};
    const passwd *account = ::getpwuid(info.st_uid);
    OwnerSwitch result;
    result.account = account ? QString::fromLocal8Bit(account->pw_name) : QString::number(info.st_uid);
    // Groups first: once the user is switched, they can no longer be changed.
    if (!takeGroups(account, info.st_gid) || ::setresgid(info.st_gid, info.st_gid, info.st_gid) != 0 ||
        ::setresuid(info.st_uid, info.st_uid, info.st_uid) != 0) {
        result.error = systemError();
        return result;
    }
    // Root must be gone for good, or nothing above holds.
    if (::setuid(0) == 0 || ::geteuid() != info.st_uid) {
        result.error = u"仍能取回 root 权限"_s;
        return result;
    }
    result.switched = true;
    return result;
}
