// Load on an in-process server core over loopback, each figure beside its floor from the same run:
// the same statement run directly on the database file, and a bare echo over the same transport.
#include "directsql.h"
#include "loadrun.h"

#include "boundsql.h"
#include "gbk.h"
#include "journalmode.h"
#include "settingsdocument.h"
#include "statementparser.h"
#include "testclient.h"
#include "testserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Fields are joined by "@@"; the select has no where clause, so the reply carries every category
// row. The same bytes serve as load, echo payload and the read that acknowledges a write.
const QString WorkCategories = u"读工作类别@@工作类别表@@@@@@select * from 工作类别表"_s;
const QString NameList =
    u"查询名单列表@@教师名单表@@@@select distinct 姓名 from 教师名单表 where 年度 like '%2017%' order by 姓名 asc"_s;

// Name and password match the rows fillStaff creates, so only client numbers below the filled
// count can log in.
QString loginRequest(int client)
{
    return u"用户登录系统了@@教师名单表@@教师%1@@pw@@select * from 教师名单表 where 年度='2017A' and 姓名='教师%1' and 密码='pw' and 职务<>'非职务教师'"_s
        .arg(client);
}

// Only the author term selects rows; the other two terms merely exclude fixed literal values.
QString awardReadRequest(const QString &author)
{
    return u"查询奖励全表@@绩效考核表@@@@@@select * from 绩效考核表 where 年度<>'非全部年度' and 录入者='%1' and 姓名<>'非全部教师' order by id asc"_s
        .arg(author);
}

// Split at "@@", this gives seven fields, and index 5 is the insert statement. Each call adds one
// row whose author is the client's own teacher.
QString awardInsertRequest(int client)
{
    return u"插入绩效奖励@@绩效考核表@@李四@@@@教师%1@@insert into 绩效考核表(姓名,职务,奖励名称,奖励等级,对应奖金,年度,录入者)values('李四','非职务教师','公开课','校级一等奖','60','2017A','教师%1')@@2017A"_s
        .arg(client);
}

void fillStaff(TestServer &server, int count)
{
    // Clear passwords: the first login of each stores its hash.
    for (int i = 0; i < count; ++i) {
        server.exec(u"insert into 教师名单表(姓名,职务,年度,密码) values(?,?,?,?)"_s,
                    {u"教师%1"_s.arg(i), u"教研组长"_s, u"2017A"_s, u"pw"_s});
    }
}

// Names cycle over 300 teachers while every row shares one author, so a read by that author
// returns all count rows; a failed fill ends the program.
void fillAwards(TestServer &server, int count, const QString &author)
{
    QList<QVariantList> rows;
    for (int i = 0; i < count; ++i)
        rows.append({u"教师%1"_s.arg(i % 300), u"教研组长"_s, u"第%1届优质课评比"_s.arg(i), u"区级二等奖"_s, u"100"_s,
                     u"2017A"_s, author});
    if (!server.execEach(
            u"insert into 绩效考核表(姓名,职务,奖励名称,奖励等级,对应奖金,年度,录入者) values(?,?,?,?,?,?,?)"_s, rows))
        qFatal("cannot fill the award table");
}

// Percentiles are latencies in milliseconds; perSecond is the run's throughput.
void print(const char *name, const LoadResult &result)
{
    std::printf("%-34s %9.0f req/s   p50 %7.3f ms   p99 %7.3f ms\n", name, result.perSecond(), result.percentile(0.5),
                result.percentile(0.99));
}

void printFloor(const char *name, const DirectTiming &direct, double serverPerSecond)
{
    // A direct time of 0.5 ms gives 2000 op/s; against a server at 1000 req/s the printed ratio is
    // 2.00.
    const double directPerSecond = 1000.0 / direct.milliseconds;
    std::printf("%-34s %9.0f op/s   server/direct time ratio %.2f\n", name, directPerSecond,
                directPerSecond / serverPerSecond);
}

void categoriesLoad(TestServer &server, int clients, int perClient)
{
    const QByteArray request = gbk::encode(WorkCategories);
    // Both runs send identical bytes and no login operation, so the echo differs from the server
    // only in the work done per request.
    const auto operation = [&](int, int) { return Operation{request}; };
    const EchoServer echoServer;
    // The server and echo runs are handed to bestOfAlternating together with the count 3, so the
    // two loads take turns on the same machine.
    const auto [load, echo] = bestOfAlternating(
        3, [&] { return runLoad(server.port(), clients, perClient, {}, operation); },
        [&] { return runLoad(echoServer.port(), clients, perClient, {}, operation); });
    print("读工作类别 round trips", load);
    printFloor("  floor: same select, direct",
               timeDirectQuery(server.databasePath(), u"select * from 工作类别表"_s, u"AA"_s, 200), load.perSecond());
    print("  floor: bare echo, same transport", echo);
    // For example, echo at 20000/s over a server at 5000/s prints 4.00, the factor the server's
    // own work adds over the transport.
    std::printf("%-34s %9.2f\n", "  echo/server time ratio", echo.perSecond() / load.perSecond());
}

void mixedLoad(TestServer &server, int clients, int perClient)
{
    const QByteArray categories = gbk::encode(WorkCategories);
    const QByteArray names = gbk::encode(NameList);
    const auto operation = [&](int client, int n) -> Operation {
        // Over ten operations: one write with its acknowledging read, two award reads, three name
        // lists and four category reads.
        switch (n % 10) {
        case 0:
            return {gbk::encode(awardInsertRequest(client)), names}; // a write, then a read that answers
        case 1:
        case 2:
            return {gbk::encode(awardReadRequest(u"教师%1"_s.arg(client)))};
        case 3:
        case 4:
        case 5:
            return {names};
        default:
            return {categories};
        }
    };
    // Each connection first sends its login, which the mix's award reads and writes rely on.
    const LoadResult load = runLoad(
        server.port(), clients, perClient, [](int client) { return Operation{gbk::encode(loginRequest(client))}; },
        operation);
    print("mix (login first; 10% writes)", load);
}

void largeAwardRead(TestServer &server, int rows)
{
    // The award rows go in before the reading user exists; the read later selects them by author
    // 张三.
    fillAwards(server, rows, u"张三"_s);
    TestClient client;
    client.connectTo(server.port());
    // The staff row must exist before the login below, whose select looks for this name, password
    // and year.
    server.exec(u"insert into 教师名单表(姓名,职务,年度,密码) values('张三','教导处主任','2017A','zs')"_s);
    // The login is answered before timing begins, so the timed runs cover only the award read.
    client.ask(
        u"用户登录系统了@@教师名单表@@张三@@zs@@select * from 教师名单表 where 年度='2017A' and 姓名='张三' and 密码='zs' and 职务<>'非职务教师'"_s);
    QList<double> times;
    qsizetype bytes = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        client.send(awardReadRequest(u"张三"_s));
        // If no reply comes within two minutes, bytes falls to 0 and that run's time includes the
        // wait.
        const QList<QByteArray> reply = client.takeReplies(1, 120000);
        times.append(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        bytes = reply.isEmpty() ? 0 : reply.first().size();
    }
    std::sort(times.begin(), times.end());
    const DirectTiming direct = timeDirectQuery(
        server.databasePath(),
        u"select * from 绩效考核表 where 年度<>'非全部年度' and 录入者='张三' and 姓名<>'非全部教师' order by id asc"_s,
        u"$$"_s, 5);
    // After sorting five runs, index 2 is the median.
    const double serverMs = times[times.size() / 2];
    std::printf("查询奖励全表 of %d rows             server %8.1f ms   reply %lld bytes\n", rows, serverMs,
                static_cast<long long>(bytes));
    std::printf("  floor: same select, direct        %8.1f ms   server/direct ratio %.2f\n", direct.milliseconds,
                serverMs / direct.milliseconds);
    // Only the reply's size matters to the transport floor, so it is filled with 'x'.
    const double transport = timeBareReply(QByteArray(bytes, 'x'), 5);
    // For example, server 900 ms over direct 300 ms plus transport 150 ms prints 2.00.
    std::printf("  floor: same-size reply, transport %8.1f ms   server/(direct+transport) ratio %.2f\n", transport,
                serverMs / (direct.milliseconds + transport));
}

// The same insert, commit and read, directly on the file with the journal and sync given.
class DirectWrite
{
public:
    // The fixed connection name allows one instance at a time; adding it again would replace the
    // connection.
    DirectWrite(const QString &databaseFile, JournalMode journal, BoundSql insert)
        : m_db(QSqlDatabase::addDatabase(u"QSQLITE"_s, u"direct-write"_s)), m_insert(std::move(insert))
    {
        m_db.setDatabaseName(databaseFile);
        // Waits up to five seconds when the server's own connection holds the file locked, instead
        // of failing at once.
        m_db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
        if (!m_db.open())
            qFatal("cannot open %s", qPrintable(databaseFile));
        QSqlQuery pragma(m_db);
        for (const QString &sql : journalPragmas(journal))
            pragma.exec(sql);
        m_write = QSqlQuery(m_db);
        m_write.prepare(m_insert.sql);
        m_read = QSqlQuery(m_db);
        m_read.setForwardOnly(true);
        m_read.prepare(u"SELECT * FROM \"工作类别表\""_s);
    }
    ~DirectWrite()
    {
        // Queries and the handle are dropped first, because removeDatabase expects no live
        // references to the named connection.
        m_write = QSqlQuery();
        m_read = QSqlQuery();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"direct-write"_s);
    }

    // The same values are bound on every call, so each call adds one more identical row; the timer
    // spans bind, insert with its autocommit, and a full read.
    double milliseconds()
    {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < m_insert.values.size(); ++i)
            m_write.bindValue(i, m_insert.values[i]);
        if (!m_write.exec())
            qFatal("the direct insert failed");
        m_read.exec();
        QString text;
        while (m_read.next()) {
            for (int column = 1; column < 6; ++column)
                text += m_read.value(column).toString() + u"AA"_s;
        }
        m_read.finish();
        return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }

private:
    QSqlDatabase m_db;
    BoundSql m_insert;
    QSqlQuery m_write;
    QSqlQuery m_read;
};

// Taken by value so sorting leaves the caller's list alone; with an even count it picks the upper
// middle, index 2 of four.
double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One award insert, acknowledged by the small read that follows it on the same connection (a
// write has no reply of its own), against the same insert, commit and read run directly; the
// two take turns, so that both see the same disk.
void writeRoundTrip(JournalMode journal, int runs)
{
    // A fresh server per journal mode, because the journal setting is written before start and
    // read when the server starts.
    TestServer server;
    server.setNow(QDateTime(QDate(2017, 9, 1), QTime(8, 0)));
    writeSetting(server.runDirectory() + u"/server/server_setup.ini"_s, u"@1/数据库/日志方式"_s,
                 journalModeName(journal));
    // A single staff member, teacher 0, matching loginRequest(0).
    fillStaff(server, 1);
    if (!server.start())
        qFatal("server does not start: %s", qPrintable(server.core().errorString()));
    TestClient client;
    client.connectTo(server.port());
    client.ask(loginRequest(0));
    const QString insert = awardInsertRequest(0);
    // Field 6 as the server counts, which puts the client number first.
    DirectWrite direct(server.databasePath(), journal,
                       toBoundSql(*parseStatement(insert.split(u"@@"_s).value(5)).statement));
    // Each run adds one row through the server and one directly, so 100 runs must add exactly 200
    // rows.
    const int before = server.rows(u"select count(*) from 绩效考核表"_s).value(0).value(0).toInt();
    QList<double> serverTimes;
    QList<double> directTimes;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // The send does not wait; the ask on the same connection returns only after the write
        // ahead of it has been handled.
        client.send(insert);
        if (client.ask(WorkCategories).isEmpty())
            qFatal("the write was not acknowledged");
        serverTimes.append(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        // Direct timing follows each server run immediately, so the two alternate.
        directTimes.append(direct.milliseconds());
    }
    const int after = server.rows(u"select count(*) from 绩效考核表"_s).value(0).value(0).toInt();
    if (after - before != 2 * runs)
        qFatal("%d rows written, %d expected", after - before, 2 * runs);
    const double serverMs = median(serverTimes);
    const double directMs = median(directTimes);
    std::printf("award write round trip, journal %-10s server %7.3f ms   floor: same insert+commit and read, direct "
                "%7.3f ms   ratio %.2f\n",
                qPrintable(journalModeName(journal)), serverMs, directMs, serverMs / directMs);
    // No server can answer sooner than the direct work plus one trip over the wire and back.
    const EchoServer echo;
    const QByteArray request = gbk::encode(WorkCategories);
    // One connection, so the median is a plain round-trip latency with no contention.
    const double wireMs =
        runLoad(echo.port(), 1, runs, {}, [&request](int, int) { return Operation{request}; }).percentile(0.5);
    std::printf("  bound: direct plus a bare echo round trip %7.3f ms   ratio to the direct floor %.2f\n",
                directMs + wireMs, (directMs + wireMs) / directMs);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Load on the server core, beside its floors"_s);
    parser.addHelpOption();
    const QCommandLineOption clients(u"clients"_s, u"connections"_s, u"N"_s, u"50"_s);
    const QCommandLineOption requests(u"requests"_s, u"operations per connection"_s, u"N"_s, u"200"_s);
    const QCommandLineOption awards(u"awards"_s, u"rows of the large award read (0: skip)"_s, u"N"_s, u"100000"_s);
    const QCommandLineOption writes(u"writes"_s, u"acknowledged writes per journal (0: skip)"_s, u"N"_s, u"100"_s);
    const QCommandLineOption mix(u"mix"_s, u"run the mixed load (no: skip)"_s, u"yes|no"_s, u"yes"_s);
    parser.addOptions({clients, requests, awards, writes, mix});
    parser.process(app);
    const int clientCount = parser.value(clients).toInt();
    const int perClient = parser.value(requests).toInt();

    TestServer server;
    server.setNow(QDateTime(QDate(2017, 9, 1), QTime(8, 0)));
    // A staff row for every connection, so each login of the mixed load succeeds.
    fillStaff(server, clientCount);
    // Start is tried only if lifting the cap succeeded; either failure is fatal.
    if (!server.liftConnectionCap() || !server.start())
        qFatal("server does not start: %s", qPrintable(server.core().errorString()));
    std::printf("%d connections, %d operations each\n", clientCount, perClient);
    categoriesLoad(server, clientCount, perClient);
    if (parser.value(mix) != u"no"_s)
        mixedLoad(server, clientCount, perClient);
    // The large award fill comes after the load runs, so they never read that table.
    if (parser.value(awards).toInt() > 0)
        largeAwardRead(server, parser.value(awards).toInt());
    // Stopped before the write runs, which start their own server for each journal mode.
    server.stop();
    if (parser.value(writes).toInt() > 0) {
        std::printf("default journal: %s\n", qPrintable(journalModeName(DefaultJournalMode)));
        for (const JournalMode journal : {JournalMode::Rollback, JournalMode::Wal, JournalMode::WalNormal})
            writeRoundTrip(journal, parser.value(writes).toInt());
    }
    return 0;
}
