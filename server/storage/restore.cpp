#include "restore.h"

#include "protocol.h"
#include "serverpaths.h"
#include "timetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>

#include <sqlite3.h>

#include <optional>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The files SQLite keeps beside a database: a stale one would be replayed onto the copy.
const QStringList SideSuffixes = {u"-wal"_s, u"-shm"_s, u"-journal"_s};

RestoreResult refused(const QString &message)
{
    return {false, u"未恢复：%1"_s.arg(message)};
}

// The first rows of a one-column result, or SQLite's error.
std::optional<QStringList> firstColumn(sqlite3 *db, const char *sql, QString &error)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        return std::nullopt;
    }
    QStringList values;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        values.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    if (step != SQLITE_DONE)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    if (step != SQLITE_DONE)
        return std::nullopt;
    return values;
}

// Empty when the file is a sound database holding the server's tables. It is opened read-only
// and immutable: SQLite takes no lock and makes no -wal or -shm file beside it.
QString problemOf(const QString &file)
{
    const QByteArray uri = QUrl::fromLocalFile(file).toEncoded() + "?immutable=1";
    sqlite3 *db = nullptr;
    QString problem;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        problem = u"无法打开：%1"_s.arg(QString::fromUtf8(sqlite3_errmsg(db)));
    } else if (const auto check = firstColumn(db, "PRAGMA integrity_check", problem); !check) {
        problem = (sqlite3_errcode(db) == SQLITE_CORRUPT ? u"数据库已损坏（%1）"_s : u"不是可用的数据库文件（%1）"_s)
                      .arg(problem);
    } else if (*check != QStringList{u"ok"_s}) {
        problem = u"数据库已损坏（integrity_check：%1）"_s.arg(check->mid(0, 3).join(u"；"_s));
    } else if (const auto tables = firstColumn(db, "SELECT name FROM sqlite_master WHERE type = 'table'", problem);
               !tables) {
        problem = u"无法读取其中的表（%1）"_s.arg(problem);
    } else {
        QStringList missing;
        for (const QString &table :
             {proto::table::Roster, proto::table::Awards, proto::table::WorkCategories, proto::table::Settings}) {
            if (!tables->contains(table))
                missing.append(table);
        }
        if (!missing.isEmpty())
            problem = u"不是本系统的数据库（缺少表 %1）"_s.arg(missing.join(u"、"_s));
    }
    sqlite3_close(db);
    return problem;
}

// The copy, byte for byte and on disk, under `staged`.
QString stage(const QString &copyFile, const QString &staged)
{
    QFile source(copyFile);
    if (!source.open(QIODevice::ReadOnly))
        return u"无法读取备份文件 %1：%2"_s.arg(copyFile, source.errorString());
    QSaveFile target(staged);
    if (!target.open(QIODevice::WriteOnly))
        return u"无法写入 %1：%2"_s.arg(staged, target.errorString());
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() && source.error() != QFileDevice::NoError)
            return u"读取备份文件 %1 时出错：%2"_s.arg(copyFile, source.errorString());
        if (target.write(block) != block.size())
            return u"写入 %1 时出错：%2"_s.arg(staged, target.errorString());
    }
    if (!target.commit()) // QSaveFile syncs the file to disk before it takes the name
        return u"写入 %1 时出错：%2"_s.arg(staged, target.errorString());
    return {};
}

// Gives `path` the owner and group of `like` (as root; a user's own files already are) and `permissions`.
QString takeOwnership(const QString &path, const QFileInfo &like, QFileDevice::Permissions permissions)
{
#if defined(Q_OS_UNIX)
    const QFileInfo info(path);
    if ((info.ownerId() != like.ownerId() || info.groupId() != like.groupId())
        && ::chown(QFile::encodeName(path).constData(), like.ownerId(), like.groupId()) != 0)
        return u"无法把 %1 的所有者改为与 %2 相同（请用 sudo 运行）"_s.arg(path, like.filePath());
#else
    Q_UNUSED(like)
#endif
    if (!QFile::setPermissions(path, permissions))
        return u"无法设置 %1 的权限"_s.arg(path);
    return {};
}

// A new folder below server/恢复前/ named after the moment, with the server folder's owner and mode.
QString makeAsideFolder(const ServerPaths &paths, const QDateTime &now, QString &error)
{
    const QFileInfo serverFolder(paths.serverDirectory);
    const QString stem = paths.replacedDirectory + u'/' + timetext::timeText(now);
    QString folder = stem;
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = stem + u'-' + QString::number(n);
    for (const QString &made : {paths.replacedDirectory, folder}) {
        if (QFileInfo::exists(made))
            continue;
        if (!QDir().mkdir(made)) {
            error = u"无法创建文件夹 %1"_s.arg(made);
            return {};
        }
        error = takeOwnership(made, serverFolder, serverFolder.permissions());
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
        if (!QFileInfo::exists(from + u'/' + name))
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

    // The server holds this lock while it uses the folder; holding it here keeps a server that
    // starts meanwhile waiting until the copy is in place.
    QLockFile lock(paths.lock);
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        qint64 process = 0;
        QString host;
        QString program;
        if (lock.error() == QLockFile::LockFailedError && lock.getLockInfo(&process, &host, &program))
            return refused(u"服务器正在使用 %1（进程 %2，%3）。请先停止服务器（服务：sudo systemctl stop "
                           u"tavrelo-server），再恢复。"_s.arg(paths.serverDirectory)
                               .arg(process)
                               .arg(program));
        if (lock.error() == QLockFile::LockFailedError)
            return refused(u"%1 正被另一个程序使用，请先停止服务器。"_s.arg(paths.serverDirectory));
        return refused(u"无法在 %1 中建立锁文件 server.lock：没有权限（请以 root 或服务的用户运行）"_s.arg(
            paths.serverDirectory));
    }

    const QString staged = paths.database + u".restoring"_s;
    QString error = stage(copyFile, staged);
    if (error.isEmpty()) {
        error = problemOf(staged);
        if (!error.isEmpty())
            error = u"备份文件 %1 %2"_s.arg(copyFile, error);
    }
    const QFileInfo current(paths.database);
    const QFileInfo like = current.exists() ? current : QFileInfo(paths.serverDirectory);
    const QFileDevice::Permissions mode = current.exists()
                                              ? current.permissions()
                                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                                    QFileDevice::WriteUser | QFileDevice::ReadGroup;
    if (error.isEmpty())
        error = takeOwnership(staged, like, mode);
    const QString aside = error.isEmpty() ? makeAsideFolder(paths, now, error) : QString();
    if (!error.isEmpty()) {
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
