#include "sqlitefile.h"
#include "systemrequests.h"
#include "systemrun.h"
#include "testclient.h"

#include "settingsdocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

// Each way the server can commit to school.mdb, with the server killed outright while it writes
// and with the server stopped in order.
class TestJournal final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWhileWriting_data();
    void killedWhileWriting();
    void stoppedServerLeavesCompleteFile_data();
    void stoppedServerLeavesCompleteFile();
};

namespace {

const QString User = u"张三"_s;

QStringList numbered(const QString &stem, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(stem + QString::number(i));
    return names;
}

void addModes()
{
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QString>("fileMode"); // what the file says it uses afterwards
    QTest::newRow("rollback journal, full sync") << u"rollback"_s << u"delete"_s;
    QTest::newRow("write-ahead log, full sync") << u"wal"_s << u"wal"_s;
    QTest::newRow("write-ahead log, normal sync") << u"wal-normal"_s << u"wal"_s;
    QTest::newRow("default") << QString() << u"wal"_s;
}

// A run with one member of staff and the server started with the journal asked for; the client
// logged in on it.
bool startLoggedIn(SystemRun &run, const QString &journal, TestClient &client)
{
    if (!run.setupError().isEmpty() || !run.addStaff(User, u"zs"_s))
        return false;
    if (!writeSetting(run.filePath(u"server/server_setup.ini"_s), u"@1/数据库/日志方式"_s, journal))
        return false;
    const quint16 port = run.startServer();
    return port != 0 && client.connectTo(port) && client.ask(sysreq::login(User, u"zs"_s)) == sysreq::loginSuccess();
}

// Writes the awards and waits for a read on the same connection to show them: acknowledged.
bool writeAcknowledged(TestClient &client, const QStringList &names)
{
    for (const QString &name : names) {
        if (!client.send(sysreq::insertAward(User, name)))
            return false;
    }
    return sysreq::awardNames(client.ask(sysreq::readAwards())) == names;
}

QString fileJournalMode(const QString &file)
{
    const std::optional<QList<QStringList>> rows = sqlitefile::select(file, u"pragma journal_mode"_s);
    return rows && !rows->isEmpty() ? rows->first().value(0) : QString();
}

} // namespace

void TestJournal::killedWhileWriting_data()
{
    addModes();
}

// Every acknowledged award is there after SIGKILL and a restart, once; of those in flight a
// leading part may be there, each once, in order.
void TestJournal::killedWhileWriting()
{
    QFETCH(QString, journal);
    QFETCH(QString, fileMode);
    SystemRun run;
    TestClient client;
    QVERIFY2(startLoggedIn(run, journal, client), qPrintable(run.setupError()));
    const QStringList acknowledged = numbered(u"已确认"_s, 30);
    QVERIFY(writeAcknowledged(client, acknowledged));

    const QStringList inFlight = numbered(u"未确认"_s, 300);
    for (const QString &name : inFlight)
        QVERIFY(client.send(sysreq::insertAward(User, name)));
    QVERIFY(QTest::qWaitFor([&run] { return run.logLines().filter(u"未确认"_s).size() > 5; }, 10000));
    const QList<qint64> servers = run.serverProcessIds();
    QCOMPARE(servers.size(), 1);
    QCOMPARE(::kill(static_cast<pid_t>(servers.first()), SIGKILL), 0);
    QTRY_VERIFY(run.serverProcessIds().isEmpty());

    TestClient after;
    const quint16 port = run.startServer();
    QVERIFY(port != 0);
    QVERIFY(after.connectTo(port));
    QCOMPARE(after.ask(sysreq::login(User, u"zs"_s)), sysreq::loginSuccess());
    const QStringList names = sysreq::awardNames(after.ask(sysreq::readAwards()));
    QVERIFY2(sysreq::writtenInFlight(names, acknowledged, inFlight), qPrintable(names.join(u' ')));
    QCOMPARE(run.rows(u"pragma integrity_check"_s), QList<QStringList>{{u"ok"_s}});
    QCOMPARE(fileJournalMode(run.databasePath()), fileMode);
}

void TestJournal::stoppedServerLeavesCompleteFile_data()
{
    addModes();
}

// Stopped in order, school.mdb holds every write by itself: copied alone (as an operator copies
// it), nothing is missing.
void TestJournal::stoppedServerLeavesCompleteFile()
{
    QFETCH(QString, journal);
    SystemRun run;
    TestClient client;
    QVERIFY2(startLoggedIn(run, journal, client), qPrintable(run.setupError()));
    const QStringList names = numbered(u"奖励"_s, 40);
    QVERIFY(writeAcknowledged(client, names));
    QVERIFY(run.stopServer());

    QVERIFY(!QFile::exists(run.databasePath() + u"-wal"_s) || QFile(run.databasePath() + u"-wal"_s).size() == 0);
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(u"school.mdb"_s);
    QVERIFY(QFile::copy(run.databasePath(), copy));
    const std::optional<QList<QStringList>> rows =
        sqlitefile::select(copy, u"select 奖励名称 from 绩效考核表 order by id"_s);
    QVERIFY(rows);
    QStringList stored;
    for (const QStringList &row : *rows)
        stored.append(row.value(0));
    QCOMPARE(stored, names);
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
