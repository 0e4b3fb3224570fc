/*
 * Makes the day's copy of the database and puts it in place. makeLocal has SQLite vacuum the open
 * database into a new .part file, reopens that file to sync it, then hands it to checkAndName,
 * which checks it and only then renames it to the day's name. putSecond copies that named file to
 * the second folder by the same .part, check and rename path. prune deletes what the keep rule
 * lets go. surveyCopies only reads. Errors travel as text, where an empty string means success.
 */
#include "copyjob.h"

#include "copynames.h"
#include "databasecheck.h"
#include "newfile.h"
#include "replacefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// This goes to sqlite3_busy_timeout, so the vacuum waits up to 30 s for a lock held by the
// server's writes instead of failing at once.
constexpr int BusyWaitMs = 30000; // a rollback-journal database may be in the middle of a write
const QString Partial = u".part"_s;

// What a stopped copy left in `folder`: only files named like a copy being written.
void removeLeftovers(const QString &folder)
{
    const QStringList partials = QDir(folder).entryList({u"*.mdb"_s + Partial}, QDir::Files | QDir::System);
    for (const QString &name : partials) {
        // A .part file is removed only when the rest of its name is an exact copy name, such as
        // 2017年9月1日.mdb.part. Any other file ending in .mdb.part stays.
        if (copynames::dayOf(name.chopped(Partial.size())))
            QFile::remove(folder + u'/' + name);
    }
}

// SQLite's consistent copy of the database into the empty file `target`.
QString vacuumInto(const QString &database, const QString &target)
{
    // A failed open can still leave a handle in db that carries the error message. db is closed at
    // the end on every path, and SQLite ignores a close of a null handle.
    sqlite3 *db = nullptr;
    QString error;
    // SQLite takes file names in UTF-8 on every system.
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        sqlite3_busy_timeout(db, BusyWaitMs);
        sqlite3_stmt *statement = nullptr;
        const QByteArray file = target.toUtf8();
        // The target goes in as a bound parameter, so quotes in the path need no escaping. If
        // prepare, bind or step fails, the error is the connection's last message.
        if (sqlite3_prepare_v2(db, "vacuum into ?", -1, &statement, nullptr) != SQLITE_OK ||
            sqlite3_bind_text(statement, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT) != SQLITE_OK ||
            sqlite3_step(statement) != SQLITE_DONE)
            error = QString::fromUtf8(sqlite3_errmsg(db));
        // If prepare failed, statement is still null, and SQLite treats finalizing a null
        // statement as a no-op.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return error;
}

// A new owner-only file at `partial`, open in `file`; what a stopped copy left there goes first.
QString startNew(QFile &file, const QString &partial)
{
    // A .part left by a stopped copy is removed first, so the new file starts empty.
    QFile::remove(partial);
    return createNewFile(file, partial, NewFileMode::OwnerOnly);
}

// Checked, then named: a copy that fails its check never takes the place of a good one.
QString checkAndName(const CopyPlaces &places, const QString &partial, const QString &target)
{
    // The hook runs between writing and checking, so whatever it does to the file is judged by the
    // check.
    if (places.beforeCheck)
        places.beforeCheck(partial);
    QString error = databaseFileProblem(partial);
    if (!error.isEmpty())
        error = u"副本检查未通过：%1"_s.arg(error);
    else if (!replaceFile(partial, target))
        error = u"无法改名为 %1"_s.arg(target);
    else
        syncFolder(QFileInfo(target).absolutePath());
    // On a failed check or a failed rename the .part is deleted, so no unchecked file is left
    // under the temporary name.
    if (!error.isEmpty())
        QFile::remove(partial);
    return error;
}

QString makeLocal(const CopyPlaces &places, const QString &target)
{
    if (const QString error = makeFolderLike(places.folder, places.serverDirectory); !error.isEmpty())
        return error;
    // Leftovers are cleared only after the folder is known to exist.
    removeLeftovers(places.folder);
    const QString partial = target + Partial;
    QFile file;
    QString error = startNew(file, partial);
    if (error.isEmpty()) {
        // SQLite fills the empty file through its own handle; this one is opened again to sync it.
        file.close();
        file.setFileName(partial);
        if (const QString vacuumed = vacuumInto(places.database, partial); !vacuumed.isEmpty())
            error = u"无法复制数据库：%1"_s.arg(vacuumed);
        else if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || !syncToDisk(file))
            error = u"无法写入 %1：%2"_s.arg(partial, file.errorString());
        // The file is closed on both outcomes, including after a failed open.
        file.close();
    }
    // A failed vacuum, reopen or sync removes the .part and never reaches the rename, so a copy
    // already under the day's name stays as it was.
    if (!error.isEmpty()) {
        QFile::remove(partial);
        return error;
    }
    return checkAndName(places, partial, target);
}

QString putSecond(const CopyPlaces &places, const QString &source, const QString &name)
{
    // The place is never made here: an unplugged drive's mount point is a folder of the system disk.
    const QFileInfo folder(places.secondFolder);
    // A relative path would depend on the working directory, so only full paths are accepted.
    if (QDir::isRelativePath(places.secondFolder))
        return u"须是完整的路径（如 /media/usb/备份 或 \\\\服务器\\共享\\备份）"_s;
    if (!folder.isDir())
        return u"找不到文件夹 %1"_s.arg(places.secondFolder);
    // Canonical paths compare the folders after resolving links, so a second folder that is only a
    // link to the backup folder is refused too.
    if (folder.canonicalFilePath() == QFileInfo(places.folder).canonicalFilePath())
        return u"这就是本机存放备份的文件夹，不是另一个地方"_s;
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return u"无法读取 %1：%2"_s.arg(source, from.errorString());
    const QString target = places.secondFolder + u'/' + name;
    const QString partial = target + Partial;
    QFile to;
    QString error = startNew(to, partial);
    // The content is copied only when the new .part opened. Either error removes the .part below.
    if (error.isEmpty())
        error = copyContent(from, to);
    to.close();
    if (!error.isEmpty()) {
        QFile::remove(partial);
        return error;
    }
    return checkAndName(places, partial, target);
}

// Deletes what the rule lets go among the copies in `folder`; the names deleted, or why some stay.
QString prune(const QString &folder, QDate day, const KeepRule &rule, QStringList &pruned)
{
    // Only names that dayOf accepts count here, so other .mdb files in the folder are never
    // deleted.
    QList<QDate> days;
    for (const QString &name : QDir(folder).entryList({u"*.mdb"_s}, QDir::Files)) {
        if (const std::optional<QDate> copyDay = copynames::dayOf(name))
            days.append(*copyDay);
    }
    // The rule learns whether a day's copy passes the check by checking that file on disk again.
    const auto sound = [&folder](QDate copyDay) {
        return databaseFileProblem(folder + u'/' + copynames::fileName(copyDay)).isEmpty();
    };
    QStringList kept;
    for (const QDate &old : copiesToPrune(days, day, rule, sound)) {
        const QString name = copynames::fileName(old);
        // A failed delete is listed as kept and is not retried. Names deleted before it still go
        // into the caller's list.
        if (QFile::remove(folder + u'/' + name))
            pruned.append(name);
        else
            kept.append(name);
    }
    return kept.isEmpty() ? QString() : u"无法删除 %1 中的旧备份 %2"_s.arg(folder, kept.join(u"、"_s));
}

} // namespace

CopyRun runDailyCopy(const CopyPlaces &places, QDate day, bool makeLocalCopy, const std::optional<KeepRule> &rule)
{
    CopyRun run;
    run.name = copynames::fileName(day);
    const QString local = places.folder + u'/' + run.name;
    run.problem = makeLocalCopy ? makeLocal(places, local) : QString();
    // With makeLocalCopy false, problem starts empty, and made depends only on the day's file
    // already being there. This is the catch-up case.
    run.made = run.problem.isEmpty() && QFileInfo(local).isFile();
    if (!run.made) {
        // There is no problem yet but no file either. This happens only when the local copy was
        // not asked for and the day's copy is missing.
        if (run.problem.isEmpty())
            run.problem = u"找不到今天的备份 %1"_s.arg(local);
        return run;
    }
    run.size = QFileInfo(local).size();
    // The second place is tried only once the local copy exists, and it is filled from that file,
    // not from the database.
    if (!places.secondFolder.isEmpty()) {
        run.secondProblem = putSecond(places, local, run.name);
        run.second = run.secondProblem.isEmpty() ? CopyRun::Second::Put : CopyRun::Second::Missed;
    }
    if (!rule)
        return run;
    QStringList problems;
    problems << prune(places.folder, day, *rule, run.pruned);
    // The second place is pruned only when the day's copy was just put there, so a second place
    // that missed it keeps its older copies.
    if (run.second == CopyRun::Second::Put)
        problems << prune(places.secondFolder, day, *rule, run.prunedThere);
    // prune returns an empty string on success. Those empties are dropped so the join holds only
    // real problems; two failing folders give "a；b".
    problems.removeAll(QString());
    run.pruneProblem = problems.join(u"；"_s);
    return run;
}

CopyRun surveyCopies(const CopyPlaces &places)
{
    CopyRun run;
    QList<QDate> days;
    for (const QString &name : QDir(places.folder).entryList({u"*.mdb"_s}, QDir::Files)) {
        if (const std::optional<QDate> day = copynames::dayOf(name))
            days.append(*day);
    }
    // Newest first, so find_if returns the newest copy that passes. Older copies are not checked
    // once one passes.
    std::sort(days.begin(), days.end(), std::greater<>());
    const auto sound = std::find_if(days.cbegin(), days.cend(), [&places](QDate day) {
        return databaseFileProblem(places.folder + u'/' + copynames::fileName(day)).isEmpty();
    });
    // When no copy passes, made stays false and name stays empty.
    if (sound == days.cend())
        return run;
    run.made = true;
    run.name = copynames::fileName(*sound);
    run.size = QFileInfo(places.folder + u'/' + run.name).size();
    if (!places.secondFolder.isEmpty()) {
        const QFileInfo there(places.secondFolder + u'/' + run.name);
        // The second place is judged by name and size only. Its file is not checked.
        run.second = there.isFile() && there.size() == run.size ? CopyRun::Second::Put : CopyRun::Second::Missed;
    }
    return run;
}
