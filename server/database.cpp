/*
 * Wraps one named QSqlDatabase connection. open adds the connection or reuses it, opens it with a
 * URI that may not create the file, and proves it with a read. query prepares and binds a
 * BoundSql. countCommand closes and reopens the connection at intervals, retrying until the reopen
 * succeeds or the retries are aborted.
 */
#include "database.h"

#include "boundsql.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QString nextConnectionName()
{
    // A process-wide counter gives each Database its own connection name, so two instances never
    // share one QSqlDatabase entry.
    static QAtomicInteger<int> number;
    return u"tavrelo-server-%1"_s.arg(number.fetchAndAddRelaxed(1));
}

constexpr int ReopenAfter = 23;
constexpr int RetryMilliseconds = 10;

} // namespace

Database::Database(const QString &path) : m_path(path), m_connection(nextConnectionName()) {}

Database::~Database()
{
    QSqlDatabase::removeDatabase(m_connection);
}

bool Database::open()
{
    // Passing false fetches the existing entry without opening it, so a reopen after close keeps
    // the same connection name.
    QSqlDatabase db = QSqlDatabase::contains(m_connection) ? QSqlDatabase::database(m_connection, false)
                                                           : QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    // mode=rw: the file must exist; SQLite would otherwise create an empty database.
    db.setDatabaseName(QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded) + u"?mode=rw"_s);
    db.setConnectOptions(u"QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!db.open()) {
        m_error = db.lastError().text();
        return false;
    }
    // A file that is not a database opens all the same; the first read shows it.
    QSqlQuery probe(db);
    if (!probe.exec(u"select count(*) from sqlite_master"_s)) {
        m_error = probe.lastError().text();
        // The probe is released before db.close() so no live result still refers to the connection
        // being closed.
        probe = QSqlQuery();
        db.close();
        return false;
    }
    m_error.clear();
    return true;
}

void Database::close()
{
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::database(m_connection, false).close();
}

bool Database::countCommand()
{
    // The counter runs from 0 to 23: the first 23 calls only count, and the next one reopens the
    // connection and sets the count back to 0.
    if (m_counter < ReopenAfter) {
        ++m_counter;
        return true;
    }
    close();
    m_counter = 0;
    while (!open()) {
        if (m_aborted)
            return false;
        QThread::msleep(RetryMilliseconds);
    }
    return true;
}

std::optional<QSqlQuery> Database::query(const BoundSql &sql)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    if (!query.prepare(sql.sql))
        return std::nullopt;
    for (const QVariant &value : sql.values) {
        // A null QString binds as SQL NULL; an empty text is meant, and the columns are NOT NULL.
        const bool nullText = value.metaType().id() == QMetaType::QString && value.toString().isNull();
        query.addBindValue(nullText ? QVariant(u""_s) : value);
    }
    if (!query.exec())
        return std::nullopt;
    return query;
}

bool Database::execute(const BoundSql &sql)
{
    return query(sql).has_value();
}

bool Database::copyInto(const QString &file)
{
    // The target file name is bound as the statement's only parameter.
    return execute({u"vacuum into ?"_s, {file}});
}
