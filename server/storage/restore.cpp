#include "restore.h"

#include "databasecheck.h"
#include "filelock.h"
#include "folderowner.h"
#include "newfile.h"
#include "serverpaths.h"
#include "timetext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The files SQLite keeps beside a database: a stale one would be replayed onto the copy.
const QStringList SideSuffixes = {u"-wal"_s, u"-shm"_s, u"-journal"_s};

RestoreResult refused(const QString &message)
{
    return {false, u"未恢复：%1"_s.arg(message)};
}

QString linkRefused(const QFileInfo &link)
{
    return u"%1 是一个链接（指向 %2），恢复不跟随链接。请查明是谁放的，删除后再恢复"_s.arg(link.filePath(),
                                                                                           link.symLinkTarget());
}

// The copy, byte for byte and on disk, in `target`, a file just made under `staged`. A staged file
// a stopped restore left goes first; a link standing there is refused, never followed.
QString stage(QFile &source, const QString &staged, QFile &target)
{
    const QFileInfo there(staged);
    if (there.isSymLink())
        return linkRefused(there);
    if (there.exists() && !QFile::remove(staged))
        return u"无法删除上次留下的 %1"_s.arg(staged);
    if (const QString error = createNewFile(target, staged, NewFileMode::OwnerOnly); !error.isEmpty())
        return error;
    return copyContent(source, target);
}

// A database put aside by an earlier restore, or taken from beside a stopped server, may hold
// commits in its own -wal: they are written into the staged file first, not left behind.
QString replayOwnLog(const QString &copyFile, const QString &staged)
{
    QFile log(copyFile + u"-wal"_s);
    if (log.size() == 0)
        return {};
    if (!log.open(QIODevice::ReadOnly))
        return u"无法读取 %1：%2"_s.arg(log.fileName(), log.errorString());
    const QString stagedLog = staged + u"-wal"_s;
    QFile target;
    QString error = stage(log, stagedLog, target);
    target.close();
    if (error.isEmpty()) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(staged.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) != SQLITE_OK)
            error = u"无法把 %1 中的提交写入副本：%2"_s.arg(log.fileName(), QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
    }
    QFile::remove(stagedLog);
    QFile::remove(staged + u"-shm"_s);
    return error;
}

// A new folder below server/恢复前/ named after the moment, with the server folder's mode. Made
// by mkdir, which never follows a link at the new name; 恢复前 itself must be a real folder.
QString makeAsideFolder(const ServerPaths &paths, const QDateTime &now, QString &error)
{
    const QFileInfo replaced(paths.replacedDirectory);
    if (replaced.isSymLink()) {
        error = linkRefused(replaced);
        return {};
    }
    const QString stem = paths.replacedDirectory + u'/' + timetext::timeText(now);
    QString folder = stem;
    for (int n = 2; QFileInfo::exists(folder) || QFileInfo(folder).isSymLink(); ++n)
        folder = stem + u'-' + QString::number(n);
    for (const QString &made : {paths.replacedDirectory, folder}) {
        error = makeFolderLike(made, paths.serverDirectory);
        if (!error.isEmpty())
            return {};
    }
    return folder;
}

// Moves each file that exists; on a failure the ones moved go back. The names moved, or nothing.
std::optional<QStringList> moveAll(const QStringList &names, const QString &from, const QString &to)
{
    QStringList moved;
    for (const QString &name : names) {
        const QFileInfo file(from + u'/' + name);
        if (!file.exists() && !file.isSymLink())
            continue;
        if (!QFile::rename(from + u'/' + name, to + u'/' + name)) {
            for (const QString &back : moved)
                QFile::rename(to + u'/' + back, from + u'/' + back);
            return std::nullopt;
        }
        moved.append(name);
    }
    return moved;
}

// The server holds this lock while it uses the folder; holding it here keeps a server that
// starts meanwhile waiting until the copy is in place. Empty when held, else why not.
QString holdFolder(FileLock &lock, const ServerPaths &paths)
{
    switch (lock.tryLock()) {
    case FileLock::Result::Locked:
        return {};
    case FileLock::Result::HeldElsewhere: {
        const QString holder = lock.holder();
        return u"服务器正在使用 %1%2。请先停止服务器（服务：sudo systemctl stop tavrelo-server），再恢复。"_s.arg(
            paths.serverDirectory, holder.isEmpty() ? QString() : u"（%1）"_s.arg(holder));
    }
    case FileLock::Result::Unavailable:
        break;
    }
    return u"无法取得锁文件 %1（%2）：请以 root 或服务的用户运行"_s.arg(paths.lock, lock.errorString());
}

// Run by root on another account's folder, the restore works as that account (see actAsOwnerOf).
QString becomeFolderOwner(const ServerPaths &paths)
{
    const OwnerSwitch owner = actAsOwnerOf(paths.serverDirectory);
    if (owner.error.isEmpty())
        return {};
    return u"无法以 %1 的所有者（%2）的身份恢复：%3。请以该用户运行：sudo -u %2 %4 --restore 备份文件"_s.arg(
        paths.serverDirectory, owner.account, owner.error, QCoreApplication::applicationFilePath());
}

} // namespace

RestoreResult restoreDatabase(const QString &runDirectory, const QString &copyFile, const QDateTime &now)
{
    const ServerPaths paths(runDirectory);
    const QFileInfo copy(copyFile);
    if (!copy.isFile())
        return refused(u"找不到备份文件 %1"_s.arg(copyFile));
    if (!QFileInfo(paths.serverDirectory).isDir())
        return refused(u"找不到服务器的文件夹 %1"_s.arg(paths.serverDirectory));
    if (copy.canonicalFilePath() == QFileInfo(paths.database).canonicalFilePath())
        return refused(u"%1 就是当前的数据库"_s.arg(copyFile));
    // Opened with the rights of whoever runs the restore: root may name a copy the owner cannot read.
    QFile source(copyFile);
    if (!source.open(QIODevice::ReadOnly))
        return refused(u"无法读取备份文件 %1：%2"_s.arg(copyFile, source.errorString()));
    if (const QString error = becomeFolderOwner(paths); !error.isEmpty())
        return refused(error);
    FileLock lock(paths.lock);
    if (const QString error = holdFolder(lock, paths); !error.isEmpty())
        return refused(error);

    const QString staged = paths.database + u".restoring"_s;
    QFile target;
    QString error = stage(source, staged, target);
    const bool made = target.isOpen();
    if (error.isEmpty())
        error = replayOwnLog(copyFile, staged);
    if (error.isEmpty()) {
        error = databaseFileProblem(staged);
        if (!error.isEmpty())
            error = u"备份文件 %1 %2"_s.arg(copyFile, error);
    }
    // The database's owner and mode, or for a first database the folder's owner and owner-only.
    const QFileInfo current(paths.database);
    const bool replacing = current.exists() || current.isSymLink();
    const QFileDevice::Permissions mode =
        current.exists() ? current.permissions() : QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (error.isEmpty())
        error = setOwnerAndMode(target, replacing ? paths.database : paths.serverDirectory, mode);
    target.close();
    const QString aside = error.isEmpty() ? makeAsideFolder(paths, now, error) : QString();
    if (!error.isEmpty()) {
        if (made)
            QFile::remove(staged);
        return refused(error);
    }

    QStringList names{QFileInfo(paths.database).fileName()};
    for (const QString &suffix : SideSuffixes)
        names.append(names.constFirst() + suffix);
    const std::optional<QStringList> moved = moveAll(names, paths.serverDirectory, aside);
    if (!moved) {
        QFile::remove(staged);
        QDir().rmdir(aside);
        return refused(u"无法把当前的数据库移到 %1"_s.arg(aside));
    }
    if (!QFile::rename(staged, paths.database)) {
        moveAll(*moved, aside, paths.serverDirectory);
        QFile::remove(staged);
        return refused(u"无法把备份文件放到 %1"_s.arg(paths.database));
    }
    if (moved->isEmpty())
        QDir().rmdir(aside);
    const QString before = moved->isEmpty() ? u"原来没有数据库。"_s
                                            : u"原来的数据库（%1）已移到 %2。"_s.arg(moved->join(u"、"_s), aside);
    return {true, u"已从 %1 恢复数据库 %2。%3"_s.arg(copyFile, paths.database, before)};
}
