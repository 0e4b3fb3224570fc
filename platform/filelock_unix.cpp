/*
 * Takes the lock with flock on a descriptor the object keeps open, so the lock ends when that
 * descriptor closes or the process dies. tryLock opens the file without following links, checks
 * that it is a regular file, locks without waiting, and only then records this process in it;
 * unlock closes the descriptor. A read-only descriptor still takes the lock, but then nothing is
 * written.
 */
#include "filelock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Never through a link, never waiting on a fifo; read-only where the file is another account's.
int openLockFile(const QByteArray &path)
{
    constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | Flags, 0644);
    // Any failure other than a refused permission is final; EACCES, as on a file another account
    // made, is retried read-only and without O_CREAT.
    if (descriptor >= 0 || errno != EACCES)
        return descriptor;
    const int readOnly = ::open(path.constData(), O_RDONLY | Flags);
    if (readOnly < 0 && errno == ENOENT)
        errno = EACCES; // there is none to read, and none may be made here
    return readOnly;
}

// For messages only: a short write loses nothing.
void writeHolder(int descriptor)
{
    const QByteArray text = QByteArray::number(::getpid()) + '\n' +
                            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n';
    [[maybe_unused]] const bool written =
        ::ftruncate(descriptor, 0) == 0 && ::pwrite(descriptor, text.constData(), size_t(text.size()), 0) >= 0;
}

} // namespace

FileLock::Result FileLock::tryLock()
{
    if (isLocked())
        return Result::Locked;
    const int descriptor = openLockFile(QFile::encodeName(m_path));
    if (descriptor < 0) {
        m_error = errno == ELOOP ? u"%1 是一个链接，不跟随"_s.arg(m_path) : u"%1：%2"_s.arg(m_path, systemError());
        return Result::Unavailable;
    }
    struct stat info = {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        m_error = u"%1 不是普通文件"_s.arg(m_path);
        return Result::Unavailable;
    }
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting; any
    // other errno becomes Unavailable.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        m_error = held ? QString() : u"%1：%2"_s.arg(m_path, systemError());
        ::close(descriptor);
        return held ? Result::HeldElsewhere : Result::Unavailable;
    }
    // Only a read-write descriptor rewrites the holder text; after the read-only fallback the last
    // holder's text stays.
    if ((::fcntl(descriptor, F_GETFL) & O_ACCMODE) == O_RDWR)
        writeHolder(descriptor);
    m_handle = descriptor;
    m_error.clear();
    return Result::Locked;
}

void FileLock::unlock()
{
    if (!isLocked())
        return;
    ::close(int(m_handle)); // ends the lock
    m_handle = NoHandle;
}
