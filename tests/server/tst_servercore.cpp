/*
 * Drives the server core through TestServer and TestClient with a clock the test sets, checking
 * start-up, log files, time text, the semester greeting, the daily database copy, periodic
 * reopening of the database, dropped requests and concurrent connections. A test usually calls
 * setNow before start, because start-up already picks the month's log file. It then connects
 * clients, sends requests and reads back log lines, files under the run directory, the settings
 * file or rows. connectOnce opens and closes one connection with one request and then waits for
 * the copy worker, so copy checks run after the worker has acted on that connection.
 */
#include "serverfixture.h"

#include "gbk.h"
#include "settingsdocument.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace fixture;

namespace {

// A request that only reads. It is sent to make the server handle a connection, or to count
// commands without changing data.
const QString WorkCategories = u"读工作类别@@工作类别表@@@@@@select * from 工作类别表"_s;

QString copyDate(TestServer &server)
{
    // The date of the last copy as recorded in the settings file. It is empty after a failed copy,
    // when none was stored.
    return readSetting(server.runDirectory() + u"/server/server_setup.ini"_s, u"@1/日期/年月日"_s);
}

qsizetype linesWith(TestServer &server, const QString &text)
{
    // Counts matching lines in logLines, used to show how often a message was logged.
    const QStringList lines = logLines(server);
    return std::count_if(lines.cbegin(), lines.cend(), [&text](const QString &line) { return line.contains(text); });
}

// A file in place of DB_BAK/, which the server cannot make then.
bool blockCopyFolder(const QDir &serverDirectory)
{
    QFile file(serverDirectory.filePath(u"DB_BAK"_s));
    // rmdir succeeds only on an empty folder, so this fails if a copy already exists. The empty
    // file stays behind when file closes at return.
    return serverDirectory.rmdir(u"DB_BAK"_s) && file.open(QIODevice::WriteOnly);
}

// A connection, and a request after it, so the worker has seen the connection before this returns.
void connectOnce(TestServer &server)
{
    TestClient client;
    QVERIFY(client.connectTo(server.port()));
    // Getting the reply shows the worker has seen this connection. The client closes when the
    // function returns.
    repliesTo(client, WorkCategories);
    QVERIFY(waitForCopy(server));
}

// Counts roster rows in a copy through its own read-only connection; returns -1 if the copy cannot
// be opened or queried. The inner block destroys db and query before removeDatabase, which Qt
// otherwise reports as a connection still in use.
int rosterRowsIn(const QString &file)
{
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"copy"_s);
        db.setDatabaseName(file);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        QSqlQuery query(db);
        if (db.open() && query.exec(u"select count(*) from 教师名单表"_s) && query.next())
            count = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(u"copy"_s);
    return count;
}

} // namespace

// Each slot builds its own TestServer, so files, clock and copy state start fresh.
class TestServerCore final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingDatabase();
    void startAndExitLines();
    void logFollowsTheMonth_data();
    void logFollowsTheMonth();
    void timeText_data();
    void timeText();
    void greeting_data();
    void greeting();
    void dailyCopy();
    void failedCopyIsTriedAgain();
    void copyOnceADayWhateverTheSettings_data();
    void copyOnceADayWhateverTheSettings();
    void copyTroubleLoggedOnceADay();
    void reopenEvery24thCountedCommand();
    void stopWhileWaitingForTheDatabase();
    void unreadableRequestsAreDropped_data();
    void unreadableRequestsAreDropped();
    void failingStatementChangesNothing();
    void fiftyClientsGetTheirOwnReplies();
};

// Without its database the server must fail to start and name the path in its error. It must also
// listen on no port, not create the file and write no log file.
void TestServerCore::missingDatabase()
{
    TestServer server;
    QVERIFY(QFile::remove(server.databasePath()));
    QVERIFY(!server.start());
    QVERIFY(server.core().errorString().contains(server.databasePath()));
    QCOMPARE(server.port(), quint16(0));
    QVERIFY(!QFile::exists(server.databasePath()));
    QVERIFY(QDir(server.runDirectory() + u"/server/log"_s).isEmpty());
}

void TestServerCore::startAndExitLines()
{
    TestServer server;
    server.setNow(startTime());
    QVERIFY(server.start());
    // The log file is named after the year and month of the start time.
    QCOMPARE(server.core().logFilePath(), server.runDirectory() + u"/server/log/2017年9月.log"_s);
    QCOMPARE(server.core().watchdogPeriod(), 5000);
    QCOMPARE(logLines(server), QStringList{u"2017年9月1日8时5分3秒 ◆服务器启动"_s});
    server.setNow(startTime().addSecs(60));
    server.stop();
    // A second stop must not add another exit line.
    server.stop();
    QCOMPARE(logLines(server),
             (QStringList{u"2017年9月1日8时5分3秒 ◆服务器启动"_s, u"2017年9月1日8时6分3秒 ◆服务器退出"_s}));
    QFile file(server.core().logFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Lines end with CR LF.
    QVERIFY(file.readAll().endsWith("\r\n"));
}

// The start is ten seconds before a year ends and the action ten seconds or hours into the next
// one, with and without deleting the log folder in between.
void TestServerCore::logFollowsTheMonth_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("later");
    QTest::addColumn<bool>("removeFolder");

    const QDateTime newYearsEve(QDate(2017, 12, 31), QTime(23, 59, 50));
    QTest::newRow("past midnight into a new month")
        << newYearsEve << QDateTime(QDate(2018, 1, 1), QTime(0, 0, 10)) << false;
    QTest::newRow("log folder removed while running") << startTime() << startTime().addSecs(60) << true;
    QTest::newRow("folder removed and a new month") << newYearsEve << QDateTime(QDate(2018, 1, 1), QTime(8, 0)) << true;
}

// Every line goes to the file of the month it is written in, made with its folder when missing.
void TestServerCore::logFollowsTheMonth()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, later);
    QFETCH(bool, removeFolder);
    TestServer server;
    server.setNow(start);
    QVERIFY(server.start());
    TestClient client;
    QVERIFY(client.connectTo(server.port()));
    QDir logFolder(server.runDirectory() + u"/server/log"_s);
    if (removeFolder)
        QVERIFY(logFolder.removeRecursively());
    server.setNow(later);
    // Refused because the client has not initialized, so it writes a log line without changing
    // data.
    repliesTo(client, deleteNameRequest(1));
    server.stop();

    const QString time = u"%1年%2月%3日"_s.arg(later.date().year()).arg(later.date().month()).arg(later.date().day());
    const QStringList lines = logLines(server);
    // The later file holds just two lines, the refusal and the exit. The start line stayed in the
    // earlier month's file or was deleted with the folder.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(time) && lines[0].endsWith(u" ◆拒绝：1 请先输入系统初始化密码"_s),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(time) && lines[1].endsWith(u" ◆服务器退出"_s), qPrintable(lines[1]));
    QFile file(server.core().logFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole file must decode as GBK.
    QVERIFY(gbk::decode(file.readAll()).has_value());
}

// Trailing zero units are left out and inner ones kept. 8:00:03 keeps 0分 because seconds follow,
// 10:30:00 stops at minutes, 10:00:00 at the hour, and midnight shows the date alone.
void TestServerCore::timeText_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("text");

    const QDate day(2017, 9, 1);
    QTest::newRow("seconds") << QDateTime(day, QTime(8, 5, 3)) << u"2017年9月1日8时5分3秒"_s;
    QTest::newRow("zero minutes, seconds") << QDateTime(day, QTime(8, 0, 3)) << u"2017年9月1日8时0分3秒"_s;
    QTest::newRow("whole hour") << QDateTime(day, QTime(10, 0, 0)) << u"2017年9月1日10时"_s;
    QTest::newRow("half past") << QDateTime(day, QTime(10, 30, 0)) << u"2017年9月1日10时30分"_s;
    QTest::newRow("after midnight") << QDateTime(day, QTime(0, 5, 0)) << u"2017年9月1日0时5分"_s;
    QTest::newRow("midnight") << QDateTime(QDate(2017, 12, 31), QTime(0, 0, 0)) << u"2017年12月31日"_s;
}

// Logged through the server: a refused request writes its line at the clock's moment.
void TestServerCore::timeText()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, text);
    TestServer server;
    fillSchool(server);
    server.setNow(moment); // the month's log file is made at start-up
    QVERIFY(server.start());
    TestClient client;
    QVERIFY(client.connectTo(server.port()));
    repliesTo(client, deleteNameRequest(1));
    QCOMPARE(logLines(server).last(), text + u" ◆拒绝：1 请先输入系统初始化密码"_s);
}

// The semester code follows from the date. From September through February it is that September's
// year plus A, and from March through August the previous year plus B. For example, a mid-January
// date gives the previous year's A, and the last day of August the previous year's B.
void TestServerCore::greeting_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("code");

    QTest::newRow("15 March") << QDate(2018, 3, 15) << u"2017B"_s;
    QTest::newRow("15 January") << QDate(2018, 1, 15) << u"2017A"_s;
    QTest::newRow("15 September") << QDate(2018, 9, 15) << u"2018A"_s;
    QTest::newRow("1 March") << QDate(2018, 3, 1) << u"2017B"_s;
    QTest::newRow("29 February") << QDate(2016, 2, 29) << u"2015A"_s;
    QTest::newRow("31 August") << QDate(2018, 8, 31) << u"2017B"_s;
}

void TestServerCore::greeting()
{
    QFETCH(QDate, date);
    QFETCH(QString, code);
    TestServer server;
    server.setNow(QDateTime(date, QTime(9, 0)));
    QVERIFY(server.start());
    TestClient client;
    QVERIFY(client.connectTo(server.port()));
    // The greeting arrives on connection, before any request is sent.
    QCOMPARE(client.greeting(), u"服务器端的年度"_s + code);
}

// The first connection of a day copies the database into DB_BAK under that day's name and records
// the day in the settings. A later connection on the same day makes no copy even when the file is
// gone. The next day's first connection makes a new one.
void TestServerCore::dailyCopy()
{
    TestServer server;
    QVERIFY(startSchool(server));
    server.setNow(QDateTime(QDate(2017, 9, 2), QTime(7, 30)));
    const QDir backups(server.runDirectory() + u"/server/DB_BAK"_s);
    {
        TestClient first;
        QVERIFY(first.connectTo(server.port()));
        repliesTo(first, WorkCategories);
    }
    QVERIFY(waitForCopy(server));
    QCOMPARE(backups.entryList(QDir::Files), QStringList{u"2017年9月2日.mdb"_s});
    // The copy holds the school's four roster rows, so it is a full copy of the database.
    QCOMPARE(rosterRowsIn(backups.filePath(u"2017年9月2日.mdb"_s)), 4);
    QCOMPARE(copyDate(server), u"2017年9月2日"_s);

    QVERIFY(QFile::remove(backups.filePath(u"2017年9月2日.mdb"_s)));
    TestClient second;
    QVERIFY(second.connectTo(server.port()));
    repliesTo(second, WorkCategories);
    QVERIFY(waitForCopy(server));
    // The deleted copy is not remade: one copy per day.
    QVERIFY(backups.isEmpty());

    server.setNow(QDateTime(QDate(2017, 9, 3), QTime(0, 0)));
    TestClient nextDay;
    QVERIFY(nextDay.connectTo(server.port()));
    repliesTo(nextDay, WorkCategories);
    QVERIFY(waitForCopy(server));
    QCOMPARE(backups.entryList(QDir::Files), QStringList{u"2017年9月3日.mdb"_s});
}

// A file where the folder for copies belongs: the copy fails, and is tried again an hour later.
void TestServerCore::failedCopyIsTriedAgain()
{
    TestServer server;
    QVERIFY(startSchool(server));
    QDir serverDirectory(server.runDirectory() + u"/server"_s);
    QVERIFY(blockCopyFolder(serverDirectory));
    connectOnce(server);
    QVERIFY(logLines(server).last().startsWith(u"2017年9月1日8时5分3秒 ◆数据库备份失败："_s));
    // A failed copy records no date, so the day still counts as uncopied.
    QCOMPARE(copyDate(server), QString());

    QVERIFY(QFile::remove(serverDirectory.filePath(u"DB_BAK"_s)));
    // Tried again an hour later, not at every connection meanwhile; the folder is made again.
    connectOnce(server);
    // Within the hour the folder is not even recreated, which shows no copy was tried.
    QVERIFY(!serverDirectory.exists(u"DB_BAK"_s));
    // An hour after the failure, the next connection tries again, makes the folder and succeeds.
    server.setNow(startTime().addSecs(3600));
    connectOnce(server);
    QCOMPARE(QDir(serverDirectory.filePath(u"DB_BAK"_s)).entryList(QDir::Files), QStringList{u"2017年9月1日.mdb"_s});
    QCOMPARE(copyDate(server), u"2017年9月1日"_s);
}

void TestServerCore::copyOnceADayWhateverTheSettings_data()
{
    QTest::addColumn<QByteArray>("settings"); // what server_setup.ini holds; empty: no file
    QTest::newRow("no date entry") << QByteArray("<?xml version=\"1.0\" encoding=\"gb18030\"?>\r\n<s>\r\n</s>\r\n");
    QTest::newRow("no settings file") << QByteArray();
}

// Where the day of the copy cannot be stored, the server remembers it: one copy a day, not one per
// connection, and one line in the log about it.
void TestServerCore::copyOnceADayWhateverTheSettings()
{
    QFETCH(QByteArray, settings);
    TestServer server;
    QVERIFY(startSchool(server));
    const QString settingsFile = server.runDirectory() + u"/server/server_setup.ini"_s;
    QVERIFY(QFile::remove(settingsFile));
    if (!settings.isEmpty()) {
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(settings) == settings.size());
    }
    const QDir backups(server.runDirectory() + u"/server/DB_BAK"_s);
    const QString notStored = u"无法在设置文件中记下备份日期"_s;
    // Four connections each day. Only the first makes a copy, and each copy is deleted so that a
    // second copy would show. The can't-store line appears once per day: one after the first day,
    // two after the second.
    for (const int day : {2, 3}) {
        server.setNow(QDateTime(QDate(2017, 9, day), QTime(7, 30)));
        const QString copy = u"2017年9月%1日.mdb"_s.arg(day);
        for (int desk = 0; desk < 4; ++desk) {
            connectOnce(server);
            QCOMPARE(backups.entryList(QDir::Files), desk == 0 ? QStringList{copy} : QStringList());
            QFile::remove(backups.filePath(copy));
        }
        QCOMPARE(linesWith(server, notStored), day - 1);
    }
}

void TestServerCore::copyTroubleLoggedOnceADay()
{
    TestServer server;
    QVERIFY(startSchool(server));
    QVERIFY(blockCopyFolder(QDir(server.runDirectory() + u"/server"_s)));
    // With DB_BAK blocked, three connections on each of two days log the failure once per day: one
    // line after the first day, two after the second.
    for (const int day : {2, 3}) {
        server.setNow(QDateTime(QDate(2017, 9, day), QTime(7, 30)));
        for (int desk = 0; desk < 3; ++desk)
            connectOnce(server);
        QCOMPARE(linesWith(server, u" ◆数据库备份失败："_s), day - 1);
    }
}

// The open connection keeps reading a moved file; only a reopen notices that it has gone.
void TestServerCore::reopenEvery24thCountedCommand()
{
    TestServer server;
    QVERIFY(startSchool(server));
    const QString path = server.databasePath();
    const QString away = path + u".away"_s;
    TestClient client;
    QVERIFY(client.connectTo(server.port()));
    QVERIFY(logIn(client, u"张三"_s, u"zs"_s)); // counted: 1
    // Counted commands 2 to 22.
    for (int i = 2; i <= 22; ++i)
        QVERIFY(!client.ask(WorkCategories).isEmpty());
    // The file moves away after the 22nd. The 23rd is still answered from the open connection.
    QVERIFY(QFile::rename(path, away));
    QVERIFY(!client.ask(WorkCategories).isEmpty()); // 23rd
    QVERIFY(QFile::rename(away, path));             // SQLite refuses writes to a moved file
    for (int i = 0; i < 3; ++i)                     // not counted
        client.send(insertAwardRequest(u"李四"_s, u"张三"_s, u"张三"_s));
    // Three starting awards plus the three inserts. Waiting here also makes sure the writes are
    // finished before the file moves again.
    QTRY_COMPARE(server.rows(u"select count(*) from 绩效考核表"_s), (QList<QStringList>{{u"6"_s}}));
    QVERIFY(QFile::rename(path, away));
    client.send(WorkCategories); // 24th: reopens, and waits for the file
    // Queued behind the 24th. With the file gone neither is answered, and the server does not
    // create a new file at the path.
    client.send(
        u"查询名单列表@@教师名单表@@@@select distinct 姓名 from 教师名单表 where 年度 like '%2016%' order by 姓名 asc"_s);
    QVERIFY(client.staysQuiet());
    QVERIFY(!QFile::exists(path));
    QVERIFY(QFile::rename(away, path));
    // Once the file is back, both replies arrive in the order they were sent.
    const QStringList replies = client.takeTexts(2);
    QCOMPARE(replies.size(), 2);
    QVERIFY(replies[0].startsWith(u"校长AA"_s));
    QCOMPARE(replies[1], u"张三##"_s);

    // The name list was the 25th counted command and counted 1 again: up to the 47th nothing
    // reopens, the 48th does.
    QVERIFY(QFile::rename(path, away));
    // Counted commands 2 to 23, answered from the moved file the connection still holds. The next
    // send is the 48th, which reopens and waits until the file returns.
    for (int i = 26; i <= 47; ++i)
        QVERIFY(!client.ask(WorkCategories).isEmpty());
    client.send(WorkCategories);
    QVERIFY(client.staysQuiet());
    QVERIFY(QFile::rename(away, path));
    QVERIFY(client.takeText().startsWith(u"校长AA"_s));
}

// Stopping while the 24th command waits for a missing file must still end the server with its exit
// line. The waiting delete must not have been logged just before that line.
void TestServerCore::stopWhileWaitingForTheDatabase()
{
    TestServer server;
    QVERIFY(startSchool(server));
    TestClient client;
    QVERIFY(client.connectTo(server.port()));
    QVERIFY(logIn(client, u"张三"_s, u"zs"_s));
    // Counted commands 2 to 23, after the login's 1.
    for (int i = 2; i <= 23; ++i)
        QVERIFY(!client.ask(WorkCategories).isEmpty());
    QVERIFY(QFile::rename(server.databasePath(), server.databasePath() + u".away"_s));
    client.send(deleteAwardRequest(1, u"张三"_s)); // the 24th waits for the file
    QVERIFY(client.staysQuiet());
    server.stop();
    const QStringList lines = logLines(server);
    QCOMPARE(lines.last(), u"2017年9月1日8时5分3秒 ◆服务器退出"_s);
    QVERIFY(!lines[lines.size() - 2].contains(u"删除"_s) && !lines[lines.size() - 2].contains(u"delete"_s));
}

// Each row is raw bytes: a request short of a field, bytes that are not GBK, an unknown command,
// or separators only.
void TestServerCore::unreadableRequestsAreDropped_data()
{
    QTest::addColumn<QByteArray>("request");

    QTest::newRow("update without its semester field")
        << gbk::encode(modifyNameRequest(1, u"张三"_s, u"2017A"_s).chopped(5));
    QTest::newRow("delete without its statement") << gbk::encode(u"删除姓名@@教师名单表@@"_s);
    QTest::newRow("not GBK") << QByteArray("\xB6\xC1\x81\x20@@\xB9\xA4");
    // A byte of 0x80 or above must begin a whole two-byte character.
    const QByteArray insert = gbk::encode(insertNameRequest(u"赵六"_s, u"2017A"_s));
    QTest::newRow("0x80 alone in a value") << QByteArray(insert).replace("'\xce\xde'", "'\x80$$'");
    QTest::newRow("0xFF in a value") << QByteArray(insert).replace("'\xce\xde'", "'\xff\xa1'");
    QTest::newRow("lead byte before a quote") << QByteArray(insert).replace("'\xce\xde'", "'\xce'");
    QTest::newRow("unknown command") << gbk::encode(u"删除全部@@教师名单表@@@@delete from 教师名单表 where id=1"_s);
    QTest::newRow("separators only") << QByteArray("@@@@");
    QTest::newRow("command alone") << gbk::encode(u"读工作类别"_s);
}

// A dropped request gets no reply, writes no log line and changes no data, even though the client
// has initialized.
void TestServerCore::unreadableRequestsAreDropped()
{
    QFETCH(QByteArray, request);
    TestServer server;
    QVERIFY(startSchool(server));
    TestClient client;
    QVERIFY(client.connectTo(server.port()));
    QVERIFY(initialize(client));
    const QStringList lines = logLines(server);
    const QList<QStringList> before = everything(server);
    QVERIFY(client.sendBytes(request));
    QCOMPARE(pendingReplies(client), QStringList{});
    QCOMPARE(logLines(server), lines);
    QCOMPARE(everything(server), before);
}

// A trigger makes every insert into the award table abort with an error. The client gets no reply,
// nothing changes, and the log records the failure with the entrant and the statement. The next
// request is still answered.
void TestServerCore::failingStatementChangesNothing()
{
    TestServer server;
    QVERIFY(startSchool(server));
    QVERIFY(
        server.exec(u"create trigger full before insert on 绩效考核表 begin select raise(abort, 'disk full'); end"_s));
    TestClient client;
    QVERIFY(client.connectTo(server.port()));
    QVERIFY(logIn(client, u"张三"_s, u"zs"_s));
    const QList<QStringList> before = everything(server);
    QCOMPARE(repliesTo(client, insertAwardRequest(u"李四"_s, u"张三"_s, u"张三"_s)), QStringList{});
    QCOMPARE(everything(server), before);
    QVERIFY(logLines(server).last().contains(u" ◆录入者：张三 ◆执行失败：insert into 绩效考核表"_s));
    // The queue goes on.
    QVERIFY(client.ask(awardReadRequest(u"张三"_s)).startsWith(u"1$$李四$$"_s));
}

// Fifty connections each send three name-list queries before any reply is read, and each must get
// back only its own name. Client i's teacher has year 1950 + i followed by A, and arg turns '%%1%'
// into the like pattern for that year. For i = 7 the query holds '%1957%' and the replies are
// 教师7## three times.
void TestServerCore::fiftyClientsGetTheirOwnReplies()
{
    TestServer server;
    QVERIFY(server.liftConnectionCap()); // all fifty come from this machine
    QVERIFY(startSchool(server));
    constexpr int Clients = 50;
    for (int i = 0; i < Clients; ++i) {
        // Years 1950 to 1999 are distinct, so each client's pattern matches exactly one of these
        // rows.
        server.exec(u"insert into 教师名单表(姓名,年度) values(?,?)"_s, {u"教师%1"_s.arg(i), u"%1A"_s.arg(1950 + i)});
    }
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < Clients; ++i) {
        clients.push_back(std::make_unique<TestClient>());
        QVERIFY(clients.back()->connectTo(server.port()));
    }
    constexpr int Rounds = 3;
    for (int round = 0; round < Rounds; ++round) {
        for (int i = 0; i < Clients; ++i) {
            clients[i]->send(
                u"查询名单列表@@教师名单表@@@@select distinct 姓名 from 教师名单表 where 年度 like '%%1%' order by 姓名 asc"_s
                    .arg(1950 + i));
        }
    }
    for (int i = 0; i < Clients; ++i)
        QCOMPARE(clients[i]->takeTexts(Rounds), QStringList(Rounds, u"教师%1##"_s.arg(i)));
}

// Runs the tests with a core application object and no GUI.
QTEST_GUILESS_MAIN(TestServerCore)
#include "tst_servercore.moc"
