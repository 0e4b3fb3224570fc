#include "sqlitefile.h"
#include "systemrequests.h"
#include "systemrun.h"
#include "testclient.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// The server program meets missing files and folders below server/.
class TestFileFaults final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestsWaitWhileDatabaseIsAway();
    void stopsWhileDatabaseIsAway();
    void servesWithoutFolder_data();
    void servesWithoutFolder();
};

namespace {

const QString User = u"张三"_s;

QStringList dailyCopies(const SystemRun &run)
{
    return QDir(run.filePath(u"server/DB_BAK"_s)).entryList({u"*.mdb"_s}, QDir::Files);
}

// Logs in and sends 22 name lists: the first 23 counted commands. The next counted command
// closes and reopens the database.
void countUpToReopen(TestClient &client)
{
    QCOMPARE(client.ask(sysreq::login(User, u"zs"_s)), sysreq::loginSuccess());
    for (int i = 0; i < 22; ++i)
        QVERIFY(client.send(sysreq::nameList()));
    QCOMPARE(client.takeTexts(22), QStringList(22, User + u"##"_s));
}

QString count(const QString &file, const QString &table)
{
    const auto rows = sqlitefile::select(file, u"select count(*) from "_s + table, {}, sqlitefile::Access::ReadOnly);
    return rows && rows->size() == 1 ? rows->first().value(0) : u"unreadable"_s;
}

} // namespace

// The database is reopened at every 24th counted command. While school.mdb is moved away that
// reopen waits, and every request behind it waits too; once the file is back they all run, in
// the order sent, against the file that came back.
void TestFileFaults::requestsWaitWhileDatabaseIsAway()
{
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QVERIFY(run.addStaff(User, u"zs"_s));
    QVERIFY(run.addAwards(User, {u"旧奖励"_s})); // id 1
    const quint16 port = run.startServer();
    QVERIFY2(port != 0, qPrintable(run.setupError()));

    TestClient client;
    QVERIFY(client.connectTo(port));
    QCOMPARE(client.ask(sysreq::login(User, u"zs"_s)), sysreq::loginSuccess()); // counted command 1
    for (int i = 0; i < 22; ++i)                                                // counted commands 2 to 23
        QVERIFY(client.send(sysreq::nameList()));
    QCOMPARE(client.takeTexts(22), QStringList(22, User + u"##"_s));

    const QString away = run.filePath(u"school.mdb.away"_s);
    QVERIFY(QFile::rename(run.databasePath(), away));
    const QStringList requests{
        sysreq::nameList(), // the 24th: the reopen waits for the file
        sysreq::insertAward(User, u"新奖励一"_s),
        sysreq::readAwards(),
        sysreq::deleteAward(User, 1),
        sysreq::insertAward(User, u"新奖励二"_s),
        sysreq::readAwards(),
    };
    for (const QString &request : requests)
        QVERIFY(client.send(request));
    QVERIFY2(client.staysQuiet(1500), "a request was answered while school.mdb was away");
    QVERIFY(run.serverRuns());

    QVERIFY(QFile::rename(away, run.databasePath()));
    const QStringList replies = client.takeTexts(3);
    QCOMPARE(replies.size(), 3);
    QCOMPARE(replies[0], User + u"##"_s);
    QCOMPARE(sysreq::awardNames(replies[1]), (QStringList{u"旧奖励"_s, u"新奖励一"_s}));
    QCOMPARE(sysreq::awardNames(replies[2]), (QStringList{u"新奖励一"_s, u"新奖励二"_s}));
    QVERIFY(client.staysQuiet(300));
    QCOMPARE(run.rows(u"select 奖励名称 from 绩效考核表 order by id"_s),
             (QList<QStringList>{{u"新奖励一"_s}, {u"新奖励二"_s}}));
}

// An operator who stops the server while it waits for the file is not kept waiting.
void TestFileFaults::stopsWhileDatabaseIsAway()
{
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QVERIFY(run.addStaff(User, u"zs"_s));
    const quint16 port = run.startServer();
    QVERIFY2(port != 0, qPrintable(run.setupError()));
    TestClient client;
    QVERIFY(client.connectTo(port));
    countUpToReopen(client);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(QFile::rename(run.databasePath(), run.filePath(u"school.mdb.away"_s)));
    QVERIFY(client.send(sysreq::nameList()));
    QVERIFY(client.staysQuiet(500));
    QVERIFY(run.stopServer());
    const QStringList log = run.logLines();
    QVERIFY(!log.isEmpty());
    QVERIFY2(log.constLast().endsWith(u" ◆服务器退出"_s), qPrintable(log.constLast()));
}

void TestFileFaults::servesWithoutFolder_data()
{
    QTest::addColumn<QStringList>("missing");
    QTest::newRow("log/") << QStringList{u"log"_s};
    QTest::newRow("DB_BAK/") << QStringList{u"DB_BAK"_s};
    QTest::newRow("both") << QStringList{u"log"_s, u"DB_BAK"_s};
}

// Folders removed while the server stands are made again: the log's by its next line, DB_BAK/ by
// the first connection's copy, made before any award exists.
void TestFileFaults::servesWithoutFolder()
{
    QFETCH(QStringList, missing);
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QVERIFY(run.addStaff(User, u"zs"_s));
    const quint16 port = run.startServer();
    QVERIFY2(port != 0, qPrintable(run.setupError()));
    for (const QString &folder : missing)
        QVERIFY(QDir(run.filePath(u"server/"_s + folder)).removeRecursively());

    TestClient first;
    QVERIFY(first.connectTo(port));
    QCOMPARE(first.ask(sysreq::login(User, u"zs"_s)), sysreq::loginSuccess());
    QVERIFY(first.send(sysreq::insertAward(User, u"奖励"_s)));
    QCOMPARE(sysreq::awardNames(first.ask(sysreq::readAwards())), QStringList{u"奖励"_s});

    QVERIFY(run.logLines().join(u'\n').contains(u" ◆执行：insert into 绩效考核表"_s));
    QTRY_COMPARE_WITH_TIMEOUT(dailyCopies(run).size(), 1, 10000);
    const QString copy = run.filePath(u"server/DB_BAK/"_s + dailyCopies(run).first());
    QTRY_COMPARE_WITH_TIMEOUT(count(copy, u"教师名单表"_s), u"1"_s, 10000);
    QCOMPARE(count(copy, u"绩效考核表"_s), u"0"_s);
    QVERIFY(run.serverRuns());
}

QTEST_GUILESS_MAIN(TestFileFaults)
#include "tst_filefaults.moc"
