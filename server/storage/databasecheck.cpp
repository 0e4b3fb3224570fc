/*
 * Opens a database file read-only and immutable, runs SQLite's integrity check, then looks for the
 * four tables the server needs. It returns the first problem found, in words, or empty when there
 * is none. A helper steps one-column statements straight through SQLite's C interface.
 */
#include "databasecheck.h"

#include "protocol.h"

#include <QStringList>
#include <QUrl>

#include <sqlite3.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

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
    // The message is read before the statement is finalized.
    if (step != SQLITE_DONE)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    if (step != SQLITE_DONE)
        return std::nullopt;
    return values;
}

} // namespace

QString databaseFileProblem(const QString &file)
{
    const QByteArray uri = QUrl::fromLocalFile(file).toEncoded() + "?immutable=1";
    sqlite3 *db = nullptr;
    QString problem;
    // SQLite usually hands back a handle even when opening fails, so errmsg can give the reason,
    // and the close at the end frees it.
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        problem = u"无法打开：%1"_s.arg(QString::fromUtf8(sqlite3_errmsg(db)));
    } else if (const auto check = firstColumn(db, "PRAGMA integrity_check", problem); !check) {
        // SQLITE_CORRUPT as the last error tells a damaged database apart from a file that is not
        // a database at all.
        problem = (sqlite3_errcode(db) == SQLITE_CORRUPT ? u"数据库已损坏（%1）"_s : u"不是可用的数据库文件（%1）"_s)
                      .arg(problem);
    } else if (*check != QStringList{u"ok"_s}) {
        // A sound file yields exactly one row, "ok"; otherwise only the first three reported
        // problems are shown.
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
    // Closing a null handle is a no-op, so every branch can end here.
    sqlite3_close(db);
    return problem;
}

