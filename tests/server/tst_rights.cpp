/*
 * Checks, through a running test server and socket clients, which requests each kind of connection
 * may make and how the server guards its data and its log. init builds a freshly filled school
 * database before every test function and every data row, and cleanup destroys it. Each test
 * connects one or more TestClient objects, may log them in or send the initialization request,
 * then compares replies, the database snapshots from everything() and log lines before and after.
 * A reply counts as refused only by the prefix on its first line, so tests that expect acceptance
 * also check that rows changed. The clock is moved with setNow to test time-bound limits such as
 * login throttling and the write budget.
 */
#include "serverfixture.h"
#include "writebudget.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace fixture;

namespace {

// Only the first reply is inspected. An empty reply list, which accepted writes produce, counts as
// not refused.
bool refused(const QStringList &replies)
{
    return !replies.isEmpty() && replies.first().startsWith(u"操作被拒绝："_s);
}

// Carries the fixture's setup password twice, as a field and inside the query. QString::replace in
// throttle_data changes every occurrence, so both parts become wrong together.
const QString InitRequest = u"初始化本系统@@系统设置表@@pelox@@select * from 系统设置表 where 密码='pelox'"_s;

} // namespace

// Every slot runs against its own server, because QTest calls init and cleanup around each test
// function and each data row. Rights, throttling counts and written rows therefore never carry
// over.
class TestRights final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rights_data();
    void rights();
    void namedUserMustBeOwn_data();
    void namedUserMustBeOwn();
    void othersAwardsUntouched();
    void rightsEndWithTheConnection();
    void throttle_data();
    void throttle();
    void writeBudget_data();
    void writeBudget();
    void injections_data();
    void injections();
    void quotesAreStoredAsText();
    void clientTextStaysOnOneLine_data();
    void clientTextStaysOnOneLine();
    void noPasswordLeaves();

private:
    // Owned here and replaced by init, so one row's writes and counters cannot affect the next.
    std::unique_ptr<TestServer> m_server;
};

void TestRights::init()
{
    m_server = std::make_unique<TestServer>();
    // The users, awards and roster rows the requests refer to come from startSchool.
    QVERIFY(startSchool(*m_server));
}

void TestRights::cleanup()
{
    m_server.reset();
}

// Each row gives a request, whether a logged-in user may make it, and whether a connection that
// only sent the initialization password may. A connection with neither right is expected to be
// refused on every row.
void TestRights::rights_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("user");  // open to a logged-in user
    QTest::addColumn<bool>("setup"); // open after the initialization password

    // Award requests are open to a logged-in user only. The initialization password alone does not
    // grant them.
    QTest::newRow("查询奖励全表") << awardReadRequest(u"张三"_s) << true << false;
    QTest::newRow("插入绩效奖励") << insertAwardRequest(u"李四"_s, u"张三"_s, u"张三"_s) << true << false;
    QTest::newRow("修改绩效奖励") << modifyAwardRequest(1, u"80"_s, u"张三"_s) << true << false;
    QTest::newRow("删除奖励") << deleteAwardRequest(1, u"张三"_s) << true << false;
    QTest::newRow("用户修改登录密码")
        << u"用户修改登录密码@@update 教师名单表 set 密码='n' where 姓名='张三' and 年度='2017A'"_s << true << false;
    // Roster changes, award amounts, the setup password and the semester need the initialization
    // password. A user login alone is refused.
    QTest::newRow("插入姓名") << insertNameRequest(u"赵六"_s, u"2017A"_s) << false << true;
    QTest::newRow("修改姓名") << modifyNameRequest(2, u"李小四"_s, u"2017A"_s) << false << true;
    QTest::newRow("删除姓名") << deleteNameRequest(2) << false << true;
    QTest::newRow("读取奖励金额")
        << u"读取奖励金额@@工作类别表@@id,奖励等级,对应奖金@@select id,奖励等级,对应奖金 from 工作类别表"_s << false
        << true;
    QTest::newRow("修改奖励金额") << u"修改奖励金额@@工作类别表@@update 工作类别表 set 对应奖金='900' where ID=1"_s
                                  << false << true;
    QTest::newRow("修改初始密码") << u"修改初始密码@@系统设置表@@update 系统设置表 set 密码='q',录入者姓名='刘洋'"_s
                                  << false << true;
    QTest::newRow("手工设置学期") << u"手工设置学期@@2018B"_s << false << true;
    // Reading the whole roster is the one row open to both rights.
    QTest::newRow("查询名单全表") << rosterReadRequest() << true << true;
}

// Three separate connections try the same request in turn: one that has done nothing, one logged
// in as 张三, and one that has only initialized. Each right is tested on its own connection, so
// neither can lend the other its rights.
void TestRights::rights()
{
    QFETCH(QString, request);
    QFETCH(bool, user);
    QFETCH(bool, setup);
    const QList<QStringList> before = everything(*m_server);

    TestClient nobody;
    QVERIFY(nobody.connectTo(m_server->port()));
    QVERIFY(refused(repliesTo(nobody, request)));
    TestClient zhang;
    QVERIFY(zhang.connectTo(m_server->port()));
    QVERIFY(logIn(zhang, u"张三"_s, u"zs"_s));
    QCOMPARE(refused(repliesTo(zhang, request)), !user);
    TestClient initializer;
    QVERIFY(initializer.connectTo(m_server->port()));
    QVERIFY(initialize(initializer));
    QCOMPARE(refused(repliesTo(initializer, request)), !setup);
    // A row open to either right may already have written through the user or the initializer.
    // Only rows refused to all three connections must leave the data exactly as it was.
    if (!user && !setup)
        QCOMPARE(everything(*m_server), before);
}

// 张三 is logged in. Every field naming a user must name him, and a password change must target his
// own 2017A row, not another user's and not a past semester's. Roster inserts also need the
// initialization password, so those rows set initialized, but the named user must still be the
// logged-in one.
void TestRights::namedUserMustBeOwn_data()
{
    QTest::addColumn<bool>("initialized");
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("award for another user field")
        << false << insertAwardRequest(u"李四"_s, u"张三"_s, u"王五"_s) << false;
    QTest::newRow("award entered in another's name")
        << false << insertAwardRequest(u"李四"_s, u"王五"_s, u"张三"_s) << false;
    QTest::newRow("award change for another user field") << false << modifyAwardRequest(1, u"80"_s, u"王五"_s) << false;
    QTest::newRow("award delete for another user field") << false << deleteAwardRequest(1, u"王五"_s) << false;
    QTest::newRow("another's login password")
        << false << u"用户修改登录密码@@update 教师名单表 set 密码='n' where 姓名='王五' and 年度='2017A'"_s << false;
    QTest::newRow("own login password of another semester")
        << false << u"用户修改登录密码@@update 教师名单表 set 密码='n' where 姓名='张三' and 年度='2016B'"_s << false;
    QTest::newRow("roster insert naming the logged-in user")
        << true << insertNameRequest(u"赵六"_s, u"2017A"_s, u"张三"_s) << true;
    QTest::newRow("roster insert naming someone else")
        << true << insertNameRequest(u"赵六"_s, u"2017A"_s, u"王五"_s) << false;
}

void TestRights::namedUserMustBeOwn()
{
    QFETCH(bool, initialized);
    QFETCH(QString, request);
    QFETCH(bool, accepted);
    TestClient client;
    QVERIFY(client.connectTo(m_server->port()));
    QVERIFY(logIn(client, u"张三"_s, u"zs"_s));
    if (initialized)
        QVERIFY(initialize(client));
    const QList<QStringList> before = everything(*m_server);
    const QStringList replies = repliesTo(client, request);
    QCOMPARE(refused(replies), !accepted);
    // An accepted request must change the data and a refused one must not. Snapshot equality is
    // therefore tied to !accepted, which also catches an accepted request that silently wrote
    // nothing.
    QCOMPARE(everything(*m_server) == before, !accepted);
}

// Award 3 was entered by 王五. 张三's modify and delete get the fixed refusal and change nothing. 王五
// then deletes it, which shows the row was his to delete.
void TestRights::othersAwardsUntouched()
{
    TestClient zhang;
    QVERIFY(zhang.connectTo(m_server->port()));
    QVERIFY(logIn(zhang, u"张三"_s, u"zs"_s));
    const QList<QStringList> before = everything(*m_server);
    const QStringList refusal{u"操作被拒绝：只能修改或删除自己录入的奖励"_s};
    QCOMPARE(repliesTo(zhang, modifyAwardRequest(3, u"999"_s, u"张三"_s)), refusal);
    QCOMPARE(repliesTo(zhang, deleteAwardRequest(3, u"张三"_s)), refusal);
    QCOMPARE(everything(*m_server), before);
    // A log line containing 执行 would mean a statement was run or attempted. A refused request must
    // log neither.
    for (const QString &line : logLines(*m_server))
        QVERIFY2(!line.contains(u"执行"_s), qPrintable(line));

    TestClient wang;
    QVERIFY(wang.connectTo(m_server->port()));
    QVERIFY(logIn(wang, u"王五"_s, u"ww"_s));
    // The reply is ignored. Only the row count afterwards matters.
    repliesTo(wang, deleteAwardRequest(3, u"王五"_s));
    QCOMPARE(m_server->rows(u"select count(*) from 绩效考核表 where id=3"_s), (QList<QStringList>{{u"0"_s}}));
}

// Rights belong to the connection. The client that both logged in and initialized is destroyed at
// the end of the inner block. A new connection from the same computer is then refused both an
// award read and a roster delete.
void TestRights::rightsEndWithTheConnection()
{
    {
        TestClient client;
        QVERIFY(client.connectTo(m_server->port()));
        QVERIFY(logIn(client, u"张三"_s, u"zs"_s));
        QVERIFY(initialize(client));
    }
    TestClient again;
    QVERIFY(again.connectTo(m_server->port()));
    QVERIFY(refused(repliesTo(again, awardReadRequest(u"张三"_s))));
    QVERIFY(refused(repliesTo(again, deleteNameRequest(1))));
}

// Each row is a list of failed attempts sent on one connection, followed by which logins and the
// initialization are still accepted just before ten minutes pass. acrossNames holds 16 failures,
// four for each of four names, so no single name reaches five. Four more wrong 张三 logins make 20
// and shut out every login from the computer. Three more make 19 and do not. 张三's own count, 4 or
// 3, stays below five in both rows.
void TestRights::throttle_data()
{
    QTest::addColumn<QStringList>("failures"); // sent from one computer, each answered as failed
    QTest::addColumn<bool>("ownLogin");        // 张三's right password is then accepted
    QTest::addColumn<bool>("otherLogin");      // 王五's
    QTest::addColumn<bool>("setup");           // the initialization password

    const QString wrong = loginRequest(u"张三"_s, u"wrong"_s);
    // The right password through a past semester's row counts as a failure too.
    const QString pastRow = loginRequest(u"张三"_s, u"zs"_s, u"2016B"_s);
    const QString wrongSetup = QString(InitRequest).replace(u"pelox"_s, u"wrong"_s);
    QStringList acrossNames;
    for (int i = 0; i < 4; ++i) {
        for (const QString &name : {u"赵六"_s, u"钱七"_s, u"孙八"_s, u"周九"_s})
            acrossNames.append(loginRequest(name, u"wrong"_s));
    }
    // Four wrong passwords plus the past-semester row make five for 张三. Only he is shut out.
    QTest::newRow("a name's five failures shut out only that name")
        << QStringList{wrong, wrong, wrong, pastRow, wrong} << false << true << true;
    QTest::newRow("four are allowed") << QStringList{wrong, wrong, pastRow, wrong} << true << true << true;
    // Eight failures in all, but four of each kind. Neither kind reaches five, which shows the two
    // are counted separately.
    QTest::newRow("the initialization password counts apart from logins")
        << QStringList{wrong, wrong, wrong, wrong, wrongSetup, wrongSetup, wrongSetup, wrongSetup} << true << true
        << true;
    QTest::newRow("five wrong initialization passwords shut out only the initialization")
        << QStringList(5, wrongSetup) << true << true << false;
    QTest::newRow("twenty across names shut the computer's logins out")
        << (acrossNames + QStringList{wrong, wrong, wrong, wrong}) << false << false << true;
    QTest::newRow("nineteen across names do not")
        << (acrossNames + QStringList{wrong, wrong, wrong}) << true << true << true;
}

// What failed passwords shut out, on this connection and another from the same computer, for
// ten minutes.
void TestRights::throttle()
{
    QFETCH(QStringList, failures);
    QFETCH(bool, ownLogin);
    QFETCH(bool, otherLogin);
    QFETCH(bool, setup);
    TestClient client;
    QVERIFY(client.connectTo(m_server->port()));
    // Every failure must be answered as a failed login or a failed initialization, not with the
    // refusal prefix that later marks a shut-out.
    for (const QString &request : failures) {
        const QStringList replies = repliesTo(client, request);
        QVERIFY2(replies == QStringList{u"用户登录_失败"_s} || replies == QStringList{u"系统设置连接失败！"_s},
                 qPrintable(replies.join(u'|')));
    }
    // Accepted only means the first reply lacks the refusal prefix.
    const auto accepted = [](TestClient &desk, const QString &request) { return !refused(repliesTo(desk, request)); };
    // 王五 and the initialization are tried on another connection. Only a limit covering the whole
    // computer, or one tied to the name, can refuse them there.
    TestClient second;
    QVERIFY(second.connectTo(m_server->port()));
    // 9 × 60 + 59 = 599 seconds after start, still inside the ten-minute window, so the expected
    // shut-outs must still hold.
    m_server->setNow(startTime().addSecs(9 * 60 + 59));
    QCOMPARE(accepted(client, loginRequest(u"张三"_s, u"zs"_s)), ownLogin);
    QCOMPARE(accepted(second, loginRequest(u"王五"_s, u"ww"_s)), otherLogin);
    QCOMPARE(accepted(second, InitRequest), setup);
    // 10 × 60 + 1 = 601 seconds: every block has lapsed. A new connection must log in as both
    // users and initialize.
    m_server->setNow(startTime().addSecs(10 * 60 + 1));
    TestClient later;
    QVERIFY(later.connectTo(m_server->port()));
    QVERIFY(logIn(later, u"张三"_s, u"zs"_s));
    QVERIFY(logIn(later, u"王五"_s, u"ww"_s));
    QVERIFY(initialize(later));
}

// The before writes are sent at once. One more write then comes from 张三, or from 王五 on another
// connection, after the clock moves by seconds. PerMinute − 1 prior writes leave room for one
// more. PerMinute prior writes use the budget up, until 12 seconds later enough has come back for
// one write.
void TestRights::writeBudget_data()
{
    QTest::addColumn<int>("before");     // writes of 张三's, sent at once
    QTest::addColumn<QString>("writer"); // who then writes once more
    QTest::addColumn<int>("seconds");    // that many seconds later
    QTest::addColumn<bool>("stored");
    QTest::newRow("within the budget") << WriteBudget::PerMinute - 1 << u"张三"_s << 0 << true;
    QTest::newRow("past the budget") << WriteBudget::PerMinute << u"张三"_s << 0 << false;
    QTest::newRow("another user's budget is his own") << WriteBudget::PerMinute << u"王五"_s << 0 << true;
    QTest::newRow("regained as time passes") << WriteBudget::PerMinute << u"张三"_s << 12 << true;
}

// One user's writes are logged one line each, so their rate is bounded: past a few hundred a
// minute a write is refused, saying why, and nothing of it is stored.
void TestRights::writeBudget()
{
    QFETCH(int, before);
    QFETCH(QString, writer);
    QFETCH(int, seconds);
    QFETCH(bool, stored);
    const auto awards = [this] {
        // Counts award rows straight from the database, independently of any reply.
        return m_server->rows(u"select count(*) from 绩效考核表"_s).value(0).value(0).toInt();
    };
    const int awardsBefore = awards();
    TestClient zhang;
    QVERIFY(zhang.connectTo(m_server->port()));
    QVERIFY(logIn(zhang, u"张三"_s, u"zs"_s));
    for (int i = 0; i < before; ++i)
        QVERIFY(zhang.send(insertAwardRequest(u"李四"_s, u"张三"_s, u"张三"_s)));
    // Accepted writes send no reply. After the burst nothing may be pending, and the next check
    // shows every write was stored.
    QCOMPARE(pendingReplies(zhang), QStringList());
    QCOMPARE(awards(), awardsBefore + before);

    m_server->setNow(startTime().addSecs(seconds));
    TestClient other;
    QVERIFY(other.connectTo(m_server->port()));
    TestClient &desk = writer == u"张三"_s ? zhang : other;
    // Only 王五 writes from the second connection; the password given here fits him alone.
    if (&desk == &other)
        QVERIFY(logIn(other, writer, u"ww"_s));
    const QStringList replies = repliesTo(desk, insertAwardRequest(u"李四"_s, writer, writer));
    QCOMPARE(awards(), awardsBefore + before + (stored ? 1 : 0));
    if (stored) {
        QCOMPARE(replies, QStringList());
    } else {
        QCOMPARE(replies.size(), 1);
        // A refused write gets exactly one reply, carrying both the refusal prefix and the reason
        // text.
        QVERIFY2(refused(replies) && replies.first().contains(u"修改太频繁"_s), qPrintable(replies.first()));
    }
}

// Each row adds extra SQL, a disallowed table or column, or a malformed value to a request the
// client could otherwise send. injections logs in and initializes first, so any refusal must come
// from checking the request itself.
void TestRights::injections_data()
{
    QTest::addColumn<QString>("request");

    QTest::newRow("or 1=1 in a read")
        << u"查询名单全表@@教师名单表@@@@@@select * from 教师名单表 where 年度='' or '1'='1'"_s;
    QTest::newRow("or 1=1 in a login") << loginRequest(u"张三"_s, u"' or '1'='1"_s);
    QTest::newRow("or in a delete") << u"删除奖励@@绩效考核表@@张三@@delete from 绩效考核表 where id=1 or 1=1"_s;
    QTest::newRow("second statement")
        << u"删除奖励@@绩效考核表@@张三@@delete from 绩效考核表 where id=1; drop table 教师名单表"_s;
    QTest::newRow("quote closing a value")
        << u"插入绩效奖励@@绩效考核表@@李四@@@@张三@@insert into 绩效考核表(姓名,职务,奖励名称,奖励等级,对应奖金,年度,录入者)values('李四','x'); delete from 绩效考核表; --','a','b','1','2017A','张三')@@2017A"_s;
    QTest::newRow("union")
        << u"查询奖励全表@@绩效考核表@@@@@@select * from 绩效考核表 where 年度='2017A' union select 密码,录入者姓名,1,1,1,1,1,1 from 系统设置表"_s;
    QTest::newRow("line comment")
        << u"删除奖励@@绩效考核表@@张三@@delete from 绩效考核表 where id=1 -- and 录入者='x'"_s;
    QTest::newRow("block comment") << u"删除奖励@@绩效考核表@@张三@@delete from 绩效考核表 /* */ where id=1"_s;
    QTest::newRow("column not allowed")
        << u"修改绩效奖励@@绩效考核表@@*@@1@@李四@@张三@@update 绩效考核表 set 录入者='王五' where id=1@@@@2017A"_s;
    QTest::newRow("table not allowed") << u"删除奖励@@绩效考核表@@张三@@delete from 教师名单表 where id=1"_s;
    QTest::newRow("settings read as awards") << u"查询奖励全表@@绩效考核表@@@@@@select * from 系统设置表"_s;
    QTest::newRow("work categories from another table") << u"读工作类别@@系统设置表@@@@@@select * from 系统设置表"_s;
    QTest::newRow("amount not a number")
        << u"修改奖励金额@@工作类别表@@update 工作类别表 set 对应奖金='1e9' where ID=1"_s;
    // A roster value containing ◆◆ is refused, as the row name says it would break the reply when
    // the roster is read back.
    QTest::newRow("roster value breaking its reply") << insertNameRequest(u"赵◆◆六"_s, u"2017A"_s, u"张三"_s);
}

// Every row must be refused, leave the data unchanged and write exactly one log line. That line
// starts with the start time's text, the rejected mark and the client number.
void TestRights::injections()
{
    QFETCH(QString, request);
    TestClient client;
    QVERIFY(client.connectTo(m_server->port()));
    QVERIFY(logIn(client, u"张三"_s, u"zs"_s));
    QVERIFY(initialize(client));
    const QList<QStringList> before = everything(*m_server);
    // Collects the lines the core emits from here on. QTRY_COMPARE waits for the single line the
    // refusal writes.
    SignalTexts lines(m_server->core(), &ServerCore::logLineAdded);
    QVERIFY(refused(repliesTo(client, request)));
    QCOMPARE(everything(*m_server), before);
    QTRY_COMPARE(lines.texts.size(), 1);
    QVERIFY(lines.texts.first().startsWith(u"2017年9月1日8时5分3秒 ◆拒绝：1 "_s));
}

// Each row puts a CR, LF, tab or huge field into client text. shown is how it must appear in the
// new log line: control characters as backslash escapes, and the 200,000-character table name cut
// to 74 characters plus an ellipsis after the refusal text.
void TestRights::clientTextStaysOnOneLine_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("shown"); // the escaped text the new log line holds

    const QString forged = u"系统设置表\r\n2026年1月1日0时0分0秒 ◆服务器退出"_s;
    const QString forgedShown = u"系统设置表\\r\\n2026年1月1日0时0分0秒 ◆服务器退出"_s;
    QTest::newRow("work categories of a table with a forged line")
        << u"读工作类别@@%1@@@@@@select * from 工作类别表"_s.arg(forged) << forgedShown;
    QTest::newRow("initialization of a table with a forged line")
        << u"初始化本系统@@%1@@pelox@@select * from 系统设置表"_s.arg(forged) << forgedShown;
    QTest::newRow("200,000 characters in a table field")
        << u"读工作类别@@%1@@@@@@select * from 工作类别表"_s.arg(QString(200000, u'x'))
        << u"不允许的表："_s + QString(74, u'x') + u"…"_s;
    QTest::newRow("semester code with a tab") << u"手工设置学期@@2018\tB"_s << u"2018\\tB"_s;
    QTest::newRow("award value with a line break")
        << insertAwardRequest(u"李四"_s, u"张三"_s, u"张三"_s).replace(u"读书征文"_s, u"读书\r\n征文"_s)
        << u"'读书\\r\\n征文'"_s;
}

// Text from the wire reaches the log, the console and the reply escaped and cut: one line each.
void TestRights::clientTextStaysOnOneLine()
{
    QFETCH(QString, request);
    QFETCH(QString, shown);
    TestClient client;
    QVERIFY(client.connectTo(m_server->port()));
    QVERIFY(logIn(client, u"张三"_s, u"zs"_s));
    QVERIFY(initialize(client));
    SignalTexts lines(m_server->core(), &ServerCore::logLineAdded);
    const qsizetype linesBefore = logLines(*m_server).size();
    const QStringList replies = repliesTo(client, request);

    QTRY_COMPARE(lines.texts.size(), 1);
    const QStringList file = logLines(*m_server);
    // Exactly one line is appended to the file, and it is the same text the signal carried.
    QCOMPARE(file.size(), linesBefore + 1);
    QCOMPARE(file.last(), lines.texts.first());
    QVERIFY2(file.last().contains(shown), qPrintable(file.last()));
    // Stays under 1000 characters even for the 200,000-character field.
    QVERIFY(file.last().size() < 1000);
    for (const QString &text : replies + lines.texts) {
        QVERIFY(text.size() < 1000);
        QVERIFY2(!text.contains(u'\r') && !text.contains(u'\n') && !text.contains(u'\t'), qPrintable(text));
    }
}

// A doubled quote inside a value is SQL's escaped quote. The award name must be stored with one
// quote, and its semicolon text kept as plain characters rather than run.
void TestRights::quotesAreStoredAsText()
{
    TestClient client;
    QVERIFY(client.connectTo(m_server->port()));
    QVERIFY(logIn(client, u"张三"_s, u"zs"_s));
    const QString request =
        insertAwardRequest(u"李四"_s, u"张三"_s, u"张三"_s).replace(u"'读书征文'"_s, u"'O''Neil; drop'"_s);
    QCOMPARE(repliesTo(client, request), QStringList{});
    // The inserted award gets id 4, after the three awards the school starts with.
    QCOMPARE(m_server->rows(u"select 奖励名称 from 绩效考核表 where id=4"_s),
             (QList<QStringList>{{u"O'Neil; drop"_s}}));
}

// Sets new passwords through four requests and logs in with one of them. It then searches every
// reply, every log file line, every status label and every emitted log line for each password and
// for Argon2 hash text.
void TestRights::noPasswordLeaves()
{
    SignalTexts labels(m_server->core(), &ServerCore::messageLabelChanged);
    SignalTexts lines(m_server->core(), &ServerCore::logLineAdded);
    TestClient initializer;
    QVERIFY(initializer.connectTo(m_server->port()));
    QVERIFY(initialize(initializer));
    QStringList replies;
    replies += repliesTo(initializer,
                         u"修改初始密码@@系统设置表@@update 系统设置表 set 密码='Init9Secret',录入者姓名='刘洋'"_s);
    replies += repliesTo(initializer, insertNameRequest(u"赵六"_s, u"2017A"_s).replace(u"'abc'"_s, u"'New5Secret'"_s));
    // The roster change also gives 张三 another post. 张三 then logs in with the password it set.
    replies += repliesTo(initializer, modifyNameRequest(1, u"张三"_s, u"2017A"_s)
                                          .replace(u"'new'"_s, u"'Pw7Secret'"_s)
                                          .replace(u"职务='非职务教师'"_s, u"职务='教导处主任'"_s));
    replies += repliesTo(initializer, rosterReadRequest());
    TestClient zhang;
    QVERIFY(zhang.connectTo(m_server->port()));
    replies += repliesTo(zhang, loginRequest(u"张三"_s, u"Pw7Secret"_s));
    replies += repliesTo(
        zhang, u"用户修改登录密码@@update 教师名单表 set 密码='Mine3Secret' where 姓名='张三' and 年度='2017A'"_s);
    // The stored initialization password is not sent to someone who typed a wrong one.
    replies += repliesTo(zhang, InitRequest);
    QCOMPARE(replies.last(), u"系统设置连接失败！"_s);

    // Waits for at least three label changes, so the scan also covers what the status label
    // showed.
    QTRY_VERIFY(labels.texts.size() >= 3);
    const QStringList seen = replies + logLines(*m_server) + labels.texts + lines.texts;
    for (const QString &text : seen) {
        for (const QString &secret :
             {u"Init9Secret"_s, u"New5Secret"_s, u"Pw7Secret"_s, u"Mine3Secret"_s, u"$argon2"_s})
            QVERIFY2(!text.contains(secret), qPrintable(text));
    }
}

// Runs the tests with a core application object and no GUI.
QTEST_GUILESS_MAIN(TestRights)
#include "tst_rights.moc"
