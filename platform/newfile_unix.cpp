/*
 * Implements the new-file helpers with raw descriptors: a file is opened with O_NOFOLLOW and
 * checked before a QFile adopts it, and owner and mode are changed with fchown and fchmod on that
 * same descriptor, so no later step looks the name up again. createNewFile unlinks its file when a
 * later step fails.
 */
#include "newfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

mode_t unixMode(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto &[permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

// On success the QFile owns and later closes the descriptor; on failure it is closed here, so
// callers never close it themselves.
bool adopt(QFile &file, int descriptor, QIODevice::OpenMode mode)
{
    if (file.open(descriptor, mode, QFileDevice::AutoCloseHandle))
        return true;
    ::close(descriptor);
    return false;
}

} // namespace

QString createNewFile(QFile &file, const QString &path, NewFileMode mode)
{
    // Shared asks for 0666 and lets the umask trim it: umask 022 leaves 0644.
    const mode_t bits = mode == NewFileMode::OwnerOnly ? 0600 : 0666;
    // O_CREAT with O_EXCL fails on any existing name, a dangling link included, so nothing is
    // opened through a link.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, bits);
    if (descriptor < 0)
        return u"无法创建 %1：%2"_s.arg(path, systemError());
    // The umask can only take bits away; an owner-only file gets the owner's back.
    if (mode == NewFileMode::OwnerOnly && ::fchmod(descriptor, 0600) != 0) {
        ::close(descriptor);
        ::unlink(QFile::encodeName(path).constData());
        return u"无法设置 %1 的权限"_s.arg(path);
    }
    file.setFileName(path);
    if (!adopt(file, descriptor, QIODevice::WriteOnly)) {
        ::unlink(QFile::encodeName(path).constData());
        return u"无法写入 %1"_s.arg(path);
    }
    return {};
}

bool openToAppend(QFile &file, const QString &path, bool create)
{
    // O_NONBLOCK keeps a fifo at the name from stalling the open; the fstat check below then
    // refuses it.
    const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0);
    const int descriptor = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (descriptor < 0)
        return false;
    struct stat info = {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return false;
    }
    file.setFileName(path);
    return adopt(file, descriptor, QIODevice::WriteOnly | QIODevice::Append);
}

QString setOwnerAndMode(QFile &file, const QString &like, QFileDevice::Permissions permissions)
{
    struct stat model = {};
    struct stat info = {};
    const int descriptor = file.handle();
    if (::lstat(QFile::encodeName(like).constData(), &model) != 0 || ::fstat(descriptor, &info) != 0)
        return u"无法读取 %1 的所有者：%2"_s.arg(like, systemError());
    // fchown is skipped when owner and group already match, so an account without root succeeds on
    // its own files.
    if ((info.st_uid != model.st_uid || info.st_gid != model.st_gid) &&
        ::fchown(descriptor, model.st_uid, model.st_gid) != 0)
        return u"无法把 %1 的所有者改为与 %2 相同（%3）"_s.arg(file.fileName(), like, systemError());
    if (::fchmod(descriptor, unixMode(permissions)) != 0)
        return u"无法设置 %1 的权限：%2"_s.arg(file.fileName(), systemError());
    return {};
}

QString makeFolderLike(const QString &path, const QString &like)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat model = {};
    if (::stat(QFile::encodeName(like).constData(), &model) != 0)
        return u"无法读取 %1：%2"_s.arg(like, systemError());
    // Made 0700 so no one else can use it before owner and mode are set; EEXIST is accepted only
    // when lstat shows a real directory, not a link.
    if (::mkdir(name.constData(), 0700) != 0) {
        struct stat there = {};
        if (errno == EEXIST && ::lstat(name.constData(), &there) == 0 && S_ISDIR(there.st_mode))
            return {};
        return u"无法创建文件夹 %1：%2"_s.arg(path, errno == EEXIST ? u"已有同名的文件或链接"_s : systemError());
    }
    // O_NOFOLLOW with O_DIRECTORY makes sure the descriptor is a directory, not a link put at the
    // name since mkdir.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return u"无法打开文件夹 %1：%2"_s.arg(path, systemError());
    QString error;
    struct stat info = {};
    if (::fstat(descriptor, &info) != 0)
        error = u"无法读取文件夹 %1：%2"_s.arg(path, systemError());
    else if ((info.st_uid != model.st_uid || info.st_gid != model.st_gid) &&
             ::fchown(descriptor, model.st_uid, model.st_gid) != 0)
        error = u"无法把 %1 的所有者改为与 %2 相同（%3）"_s.arg(path, like, systemError());
    else if (::fchmod(descriptor, model.st_mode & 07777) != 0)
        error = u"无法设置 %1 的权限：%2"_s.arg(path, systemError());
    ::close(descriptor);
    // rmdir succeeds only while the new folder is still empty.
    if (!error.isEmpty())
        ::rmdir(name.constData());
    return error;
}

bool syncToDisk(QFile &file)
{
    // Flush first: fsync alone would miss bytes still in QFile's buffer.
    return file.flush() && ::fsync(file.handle()) == 0;
}

bool syncFolder(const QString &folder)
{
    // fsync on the folder makes a rename or creation inside it last.
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}
