/*
 * Builds a throwaway run directory and runs a ServerCore in this process against it. The core's
 * clock reads a SharedClock that the test also holds, so setNow can freeze time before or while
 * the core runs. exec, execEach and rows reach school.mdb through short-lived SQLite connections
 * of their own, apart from the core's.
 */
#include "testserver.h"

#include "newdatabase.h"
#include "settingsdocument.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

// Held by shared_ptr so the clock function handed to the core keeps it alive for as long as the
// core holds that function.
struct TestServer::SharedClock
{
    QMutex mutex;
    QDateTime fixed; // invalid: the system clock

    // Locked because the core calls this from its own threads while setNow may write fixed from
    // the test thread.
    QDateTime now()
    {
        QMutexLocker lock(&mutex);
        return fixed.isValid() ? fixed : QDateTime::currentDateTime();
    }
};

TestServer::TestServer() : m_clock(std::make_shared<SharedClock>())
{
    QDir root(m_directory.path());
    root.mkpath(u"server/log"_s);
    root.mkpath(u"server/DB_BAK"_s);
    QFile::copy(QStringLiteral(TAVRELO_RESOURCES "/server_setup.ini"), root.filePath(u"server/server_setup.ini"_s));
    // Sets owner read and write on the copy whatever the source file's permissions were;
    // liftConnectionCap later writes into it.
    QFile::setPermissions(root.filePath(u"server/server_setup.ini"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    createDatabase(m_directory.path());
}

TestServer::~TestServer()
{
    stop();
}

bool TestServer::start()
{
    ServerOptions options;
    options.runDirectory = m_directory.path();
    // Port 0 lets the system choose a free port; port() reads back the one chosen.
    options.port = 0;
    // Captures the shared_ptr by value, so the clock stays valid even if the core outlives this
    // object's member.
    options.clock = [clock = m_clock] { return clock->now(); };
    options.volumes = m_volumes;
    if (m_plainListener)
        options.plainPort = 0;
    // Every start() builds a new core, replacing any earlier one.
    m_core = std::make_unique<ServerCore>(options);
    return m_core->start(QHostAddress::LocalHost);
}

void TestServer::stop()
{
    if (m_core)
        m_core->stop();
}

quint16 TestServer::port() const
{
    // Zero before the first start().
    return m_core ? m_core->port() : 0;
}

QString TestServer::runDirectory() const
{
    return m_directory.path();
}

QString TestServer::databasePath() const
{
    return m_directory.filePath(u"server/school.mdb"_s);
}

ServerCore &TestServer::core()
{
    return *m_core;
}

void TestServer::setNow(const QDateTime &now)
{
    QMutexLocker lock(&m_clock->mutex);
    m_clock->fixed = now;
}

bool TestServer::liftConnectionCap()
{
    return writeSetting(QDir(runDirectory()).filePath(u"server/server_setup.ini"_s), u"@1/连接/每台电脑上限"_s, u"0"_s);
}

namespace {

// Opens the file for one statement and closes it again, so that tests may move it away.
template <typename Use> bool withDatabase(const QString &path, const QString &sql, const QVariantList &values, Use use)
{
    static int number = 0;
    // The static counter gives each call its own connection name, so two calls never clash over
    // Qt's named connection.
    const QString connection = u"tavrelo-test-%1"_s.arg(++number);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(path);
        // Waits up to 5 seconds when the running core holds a lock on the file, rather than
        // failing at once.
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(sql);
            for (const QVariant &value : values)
                query.addBindValue(value);
            ok = query.exec();
            if (ok)
                use(query);
            else
                qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        }
    }
    // The file is closed after every statement, so nothing here keeps it open between calls.
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

bool TestServer::exec(const QString &sql, const QVariantList &values)
{
    return withDatabase(databasePath(), sql, values, [](QSqlQuery &) {});
}

bool TestServer::execEach(const QString &sql, const QList<QVariantList> &rows)
{
    const QString connection = u"tavrelo-test-each"_s;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(databasePath());
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
        // All rows share one transaction and one commit; when any step fails, commit is skipped
        // and SQLite discards the uncommitted rows when the connection closes.
        ok = db.open() && db.transaction();
        QSqlQuery query(db);
        ok = ok && query.prepare(sql);
        for (qsizetype row = 0; ok && row < rows.size(); ++row) {
            for (const QVariant &value : rows[row])
                query.addBindValue(value);
            ok = query.exec();
        }
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        // Success needs every row to execute and the commit to succeed.
        ok = ok && db.commit();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

QList<QStringList> TestServer::rows(const QString &sql, const QVariantList &values)
{
    QList<QStringList> result;
    // Each value is turned to text; a SQL NULL comes back as an empty string. A failing query
    // gives an empty list, the same as a query with no rows.
    withDatabase(databasePath(), sql, values, [&result](QSqlQuery &query) {
        while (query.next()) {
            QStringList row;
            for (int column = 0; column < query.record().count(); ++column)
                row.append(query.value(column).toString());
            result.append(row);
        }
    });
    return result;
}
