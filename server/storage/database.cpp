#include "database.h"

#include "boundsql.h"
#include "pinyincollation.h"
#include "sqlitehandle.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<int> number;
    return u"tavrelo-server-%1"_s.arg(number.fetchAndAddRelaxed(1));
}

constexpr int ReopenAfter = 23;
constexpr int RetryMilliseconds = 10;

} // namespace

Database::Database(const QString &path, JournalMode journal)
    : m_path(path), m_connection(nextConnectionName()), m_journal(journal)
{
}

Database::~Database()
{
    QSqlDatabase::removeDatabase(m_connection);
}

bool Database::open()
{
    QSqlDatabase db = QSqlDatabase::contains(m_connection) ? QSqlDatabase::database(m_connection, false)
                                                           : QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    // mode=rw: the file must exist; SQLite would otherwise create an empty database.
    const QString uri = QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded) + u"?mode=rw&cache=shared"_s;
    db.setDatabaseName(uri);
    db.setConnectOptions(u"QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!db.open()) {
        m_error = db.lastError().text();
        return false;
    }
    // Nothing has been read yet. The log beside the path is the anchor's file's: another file put
    // in its place must not be read through it.
    sqlite3 *const handle = sqliteHandle(db);
    const bool anchored = m_anchor.isOpen();
    if (anchored && (!m_anchor.holdsFileAtPath() || fileMovedSinceOpen(handle))) {
        db.close();
        m_error = u"数据库文件 %1 在重新打开时被换成了另一个文件"_s.arg(m_path);
        return false;
    }
    // A file that is not a database opens all the same; the first read shows it. The anchor's
    // file has been read before.
    QSqlQuery probe(db);
    if (!anchored && !probe.exec(u"select count(*) from sqlite_master"_s)) {
        m_error = probe.lastError().text();
        probe = QSqlQuery();
        db.close();
        return false;
    }
    probe = QSqlQuery();
    // Statements that sort by name ask for this collation.
    if (!registerPinyinCollation(db)) {
        m_error = u"无法注册拼音排序"_s;
        db.close();
        return false;
    }
    if (!applyJournal(handle, anchored)) {
        db.close();
        return false;
    }
    // What this connection counts starts now. Across a reopen the anchor counts (countCommand());
    // a new anchor has seen nothing before.
    m_handle = handle;
    m_dataVersion = mainDataVersion();
    if (!anchored) {
        m_anchor.open(uri);
        ++m_contentVersion;
    }
    m_error.clear();
    return true;
}

// Straight to SQLite: run at every reopen, where Qt's statements would cost more than the pragmas.
// The anchor's file in write-ahead mode is in it still: the anchor's lock keeps anyone from
// taking it out.
bool Database::applyJournal(sqlite3 *connection, bool anchored)
{
    const QStringList pragmas = anchored && m_journal != JournalMode::Rollback
                                    ? QStringList{synchronousPragma(m_journal)}
                                    : journalPragmas(m_journal);
    for (const QString &sql : pragmas) {
        if (sqlite3_exec(connection, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(connection));
            return false;
        }
    }
    return true;
}

void Database::close()
{
    // SQLite checkpoints when its last connection closes; asking first also empties the log when
    // another connection (a copy being read) still has the file open. No statement of ours may
    // hold the log meanwhile.
    m_statements.clear();
    writeBackLog(m_handle);
    disconnect();
    m_anchor.close();
}

void Database::disconnect()
{
    m_statements.clear();
    m_mainCount.forget();
    m_handle = nullptr;
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::database(m_connection, false).close();
}

bool Database::countCommand()
{
    if (m_counter < ReopenAfter) {
        ++m_counter;
        return true;
    }
    // Other programs' commits: the main connection counts them up to its close, the anchor across
    // the reopen, looked at first so that none falls between the two.
    const qint64 heldCount = m_anchor.dataVersion();
    contentVersion();
    if (fileMovedSinceOpen(m_handle))
        writeBackLog(m_handle);
    disconnect();
    m_counter = 0;
    // Once the path names another file, or none, the anchor goes with the old file's log.
    if (!m_anchor.holdsFileAtPath())
        m_anchor.close();
    while (!open()) {
        m_anchor.close();
        if (m_aborted)
            return false;
        QThread::msleep(RetryMilliseconds);
    }
    if (heldCount < 0 || m_anchor.dataVersion() != heldCount)
        ++m_contentVersion;
    return true;
}

ActiveQuery Database::query(const BoundSql &sql)
{
    std::shared_ptr<QSqlQuery> query = m_statements.prepared(QSqlDatabase::database(m_connection, false), sql.sql);
    if (!query)
        return {};
    for (int position = 0; position < sql.values.size(); ++position) {
        const QVariant &value = sql.values[position];
        // A null QString binds as SQL NULL; an empty text is meant, and the columns are NOT NULL.
        const bool nullText = value.metaType().id() == QMetaType::QString && value.toString().isNull();
        query->bindValue(position, nullText ? QVariant(u""_s) : value);
    }
    ActiveQuery active(query);
    const bool ran = query->exec();
    // Even a statement that failed may have changed rows before it stopped.
    if (!query->isSelect()) {
        if (sql.table.isEmpty())
            ++m_contentVersion;
        else
            m_written.insert(sql.table, ++m_writes);
    }
    if (!ran)
        return {};
    return active;
}

quint64 Database::contentVersion()
{
    const qint64 seen = mainDataVersion();
    if (seen < 0 || seen != m_dataVersion)
        ++m_contentVersion;
    m_dataVersion = seen;
    return m_contentVersion;
}

// SQLite's count of other connections' commits, as the main connection sees it: its own are not
// counted, the anchor's would be, but the anchor never writes.
qint64 Database::mainDataVersion()
{
    return m_mainCount.read(m_handle);
}

bool Database::execute(const BoundSql &sql)
{
    return static_cast<bool>(query(sql));
}

