/*
 * Each call opens its own named SQLite connection through a file URI with mode ro or rw, runs its
 * work, then closes and removes the connection. exec binds each row to one prepared statement
 * inside a single transaction. select returns every value as text, and nullopt when the file does
 * not open or the statement fails.
 */
#include "sqlitefile.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace sqlitefile {
namespace {

template <typename Use> bool withDatabase(const QString &file, Access access, Use use)
{
    static int number = 0;
    const QString connection = u"tavrelo-system-%1"_s.arg(++number);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        const QString mode = access == Access::ReadOnly ? u"ro"_s : u"rw"_s;
        // The path is percent-encoded as the URI form needs. Both mode=ro and mode=rw refuse to
        // create a missing file; SQLite creates one only with rwc.
        db.setDatabaseName(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + u"?mode="_s + mode);
        // QSQLITE_OPEN_URI makes SQLite read the ?mode= part; without it the whole string would be
        // taken as a file name.
        db.setConnectOptions(u"QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"_s);
        if (db.open())
            ok = use(db);
        else
            qWarning("%s: %s", qPrintable(file), qPrintable(db.lastError().text()));
        // Closed inside the scope so that removeDatabase finds the connection no longer in use.
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

bool run(QSqlQuery &query, const QVariantList &values)
{
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (query.exec())
        return true;
    qWarning("%s: %s", qPrintable(query.lastQuery()), qPrintable(query.lastError().text()));
    return false;
}

} // namespace

bool exec(const QString &file, const QString &sql, const QList<QVariantList> &rows)
{
    return withDatabase(file, Access::ReadWrite, [&](QSqlDatabase &db) {
        db.transaction();
        QSqlQuery query(db);
        query.prepare(sql); // a failed preparation shows in the first run
        for (const QVariantList &values : rows) {
            // The first failing row rolls back every earlier row, so a batch lands entirely or not
            // at all.
            if (!run(query, values)) {
                db.rollback();
                return false;
            }
        }
        return db.commit();
    });
}

std::optional<QList<QStringList>> select(const QString &file, const QString &sql, const QVariantList &values,
                                         Access access)
{
    QList<QStringList> result;
    const bool ok = withDatabase(file, access, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        // Rows are read once, in order, so the driver need not keep earlier rows.
        query.setForwardOnly(true);
        query.prepare(sql);
        if (!run(query, values))
            return false;
        while (query.next()) {
            QStringList row;
            for (int column = 0; column < query.record().count(); ++column)
                row.append(query.value(column).toString());
            result.append(row);
        }
        return true;
    });
    if (!ok)
        return std::nullopt;
    return result;
}

} // namespace sqlitefile
