/*
 * End-to-end tests of the server's command handling. Each test starts a TestServer on the
 * fixture's school data with startSchool, connects TestClient objects to its port, and sends
 * protocol requests whose fields are joined by @@. Holder and earn give a data row the session it
 * needs, none, a login or an initialization, before the request under test. Replies, stored rows,
 * log lines and the texts of the core's signals are then compared with expected values. The tests
 * cover reply formats and separators, sort orders, duplicate-name refusals, log and label text,
 * write effects, password hashing, the settings file after a password change, and the manual
 * semester.
 */
#include "gbk.h"
#include "serverfixture.h"
#include "settingsdocument.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace fixture;

namespace {

// The session a data row needs before its request.
enum class Holder
{
    Nobody,
    Zhang,
    Initializer
};

// QVERIFY returns only from this helper, so a failed login or initialization is recorded but the
// calling test keeps running.
void earn(TestClient &client, Holder holder)
{
    if (holder == Holder::Zhang)
        QVERIFY(logIn(client, u"张三"_s, u"zs"_s));
    if (holder == Holder::Initializer)
        QVERIFY(initialize(client));
}

// Every text of a reply separated by `separator`, each value followed by it.
QString joined(const QList<QStringList> &rows, const QString &separator)
{
    QString text;
    for (const QStringList &row : rows) {
        for (const QString &value : row)
            text += value + separator;
    }
    return text;
}

} // namespace

// Needed so Holder can be a QTest data column and be read back by QFETCH.
Q_DECLARE_METATYPE(Holder)

class TestCommands final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replies_data();
    void replies();
    void wholeTableReplies();
    void sortOrders_data();
    void sortOrders();
    void duplicates_data();
    void duplicates();
    void logLinesAndLabel_data();
    void logLinesAndLabel();
    void writesChangeRows();
    void clearPasswordIsRehashedOnFirstLogin();
    void changedInitializationPasswordLeavesTheFile();
    void manualSemester();
};

// Each row lists the separate replies the request produces; an empty list means the request gets
// no reply.
void TestCommands::replies_data()
{
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("expected");

    // Nine values per row, each followed by ◆◆; the last value is the empty password, so every row
    // ends in ◆◆◆◆.
    const QString roster2017A = u"1◆◆张三◆◆教导处主任◆◆数学组◆◆班主任◆◆2017A◆◆王丽华◆◆有◆◆◆◆"
                                u"2◆◆李四◆◆非职务教师◆◆语文组◆◆无◆◆2017A◆◆王丽华◆◆无◆◆◆◆"
                                u"3◆◆王五◆◆教研组长◆◆综合组◆◆无◆◆2017A◆◆王丽华◆◆无◆◆◆◆"_s;
    // Eight values per award row, each followed by $$.
    const QString awardsByZhang = u"1$$李四$$非职务教师$$优秀教案$$校级一等奖$$60$$2017A$$张三$$"
                                  u"2$$李四$$非职务教师$$公开课$$区级二等奖$$100$$2017A$$张三$$"_s;
    QTest::newRow("roster of a semester, passwords empty")
        << Holder::Initializer << rosterReadRequest() << QStringList{roster2017A};
    // A semester with no rows gets no reply at all, not an empty one.
    QTest::newRow("roster of a semester without rows")
        << Holder::Initializer << rosterReadRequest(u"2018A"_s) << QStringList{};
    QTest::newRow("awards, two rows") << Holder::Zhang << awardReadRequest(u"张三"_s) << QStringList{awardsByZhang};
    QTest::newRow("name list, distinct and ordered")
        << Holder::Nobody
        << u"查询名单列表@@教师名单表@@@@select distinct 姓名 from 教师名单表 where 年度 like '%2017%' order by 姓名 asc"_s
        << QStringList{u"李四##王五##张三##"_s}; // in pinyin order
    const QString noPostNames =
        u"查询非职务名单@@教师名单表@@@@select distinct 姓名 from 教师名单表 where 年度='%1' and 职务='非职务教师' order by 姓名 asc"_s;
    // The no-post list starts with a fixed header and follows each name with ##; with no names,
    // including a semester without rows, only the header is sent.
    QTest::newRow("no-post names, before any login")
        << Holder::Nobody << noPostNames.arg(u"2017A"_s) << QStringList{u"####非职务名单##李四##"_s};
    QTest::newRow("no-post names of a semester without any")
        << Holder::Nobody << noPostNames.arg(u"2016B"_s) << QStringList{u"####非职务名单##"_s};
    QTest::newRow("no-post names of a semester without rows")
        << Holder::Nobody << noPostNames.arg(u"2018A"_s) << QStringList{u"####非职务名单##"_s};
    // A successful login reply starts with the user's post.
    QTest::newRow("login passes") << Holder::Nobody << loginRequest(u"张三"_s, u"zs"_s)
                                  << QStringList{u"教导处主任用户登录_成功"_s};
    QTest::newRow("login with a wrong password")
        << Holder::Nobody << loginRequest(u"张三"_s, u"zz"_s) << QStringList{u"用户登录_失败"_s};
    // A correct password still fails for staff without a post, for a row of another semester, and
    // for an unknown name, all with the same reply.
    QTest::newRow("login of staff without a post")
        << Holder::Nobody << loginRequest(u"李四"_s, u"ls"_s) << QStringList{u"用户登录_失败"_s};
    QTest::newRow("login through a past semester's row")
        << Holder::Nobody << loginRequest(u"张三"_s, u"zs"_s, u"2016B"_s) << QStringList{u"用户登录_失败"_s};
    QTest::newRow("login through a semester not yet begun")
        << Holder::Nobody << loginRequest(u"张三"_s, u"zs"_s, u"2017B"_s) << QStringList{u"用户登录_失败"_s};
    QTest::newRow("login of an unknown name") << Holder::Nobody << loginRequest(u"赵六"_s, u"zl"_s)
                                              << QStringList{u"用户登录_失败"_s};
    // Initialization answers three times: password, marker and initializer name; a connected
    // message; and a backup report whose size is normalised in replies().
    QTest::newRow("initialization accepted")
        << Holder::Nobody << u"初始化本系统@@系统设置表@@pelox@@select * from 系统设置表 where 密码='pelox'"_s
        << QStringList{u"pelox#setup#王丽华"_s, u"王丽华系统设置连接中！"_s,
                       u"备份情况：最近一次完好的备份 2017年9月1日.mdb（… KB）。"_s};
    QTest::newRow("initialization with a wrong password")
        << Holder::Nobody << u"初始化本系统@@系统设置表@@abc@@select * from 系统设置表 where 密码='abc'"_s
        << QStringList{u"系统设置连接失败！"_s};
    // Writes that succeed send no reply; only the duplicate-name case answers.
    QTest::newRow("roster insert of a name taken this semester")
        << Holder::Initializer << insertNameRequest(u"张三"_s, u"2017A"_s) << QStringList{u"本学期姓名重复了！"_s};
    QTest::newRow("roster insert") << Holder::Initializer << insertNameRequest(u"赵六"_s, u"2017A"_s) << QStringList{};
    QTest::newRow("roster change") << Holder::Initializer << modifyNameRequest(2, u"李四"_s, u"2017A"_s)
                                   << QStringList{};
    QTest::newRow("roster delete") << Holder::Initializer << deleteNameRequest(2) << QStringList{};
    QTest::newRow("award insert") << Holder::Zhang << insertAwardRequest(u"李四"_s, u"张三"_s, u"张三"_s)
                                  << QStringList{};
    QTest::newRow("award change") << Holder::Zhang << modifyAwardRequest(1, u"80"_s, u"张三"_s) << QStringList{};
    QTest::newRow("award delete") << Holder::Zhang << deleteAwardRequest(1, u"张三"_s) << QStringList{};
    QTest::newRow("initialization password change")
        << Holder::Initializer << u"修改初始密码@@系统设置表@@update 系统设置表 set 密码='xyz',录入者姓名='刘洋'"_s
        << QStringList{};
    QTest::newRow("amount change") << Holder::Initializer
                                   << u"修改奖励金额@@工作类别表@@update 工作类别表 set 对应奖金='900' where ID=1"_s
                                   << QStringList{};
    QTest::newRow("login password change")
        << Holder::Zhang << u"用户修改登录密码@@update 教师名单表 set 密码='zs2' where 姓名='张三' and 年度='2017A'"_s
        << QStringList{};
    QTest::newRow("semester set by hand") << Holder::Initializer << u"手工设置学期@@2018B"_s << QStringList{};
}

// A fresh server per row keeps one row's writes from affecting another row.
void TestCommands::replies()
{
    QFETCH(Holder, holder);
    QFETCH(QString, request);
    QFETCH(QStringList, expected);
    TestServer server;
    QVERIFY(startSchool(server));
    TestClient client;
    QVERIFY(client.connectTo(server.port()));
    // Once the worker has answered on the connection, it has started the day's copy.
    repliesTo(client, u"读工作类别@@工作类别表@@@@@@select * from 工作类别表"_s);
    // Later rows rely on the day's copy being finished before the session is set up.
    QVERIFY(waitForCopy(server));
    earn(client, holder);
    // The size of the day's copy is the database's, whatever that is.
    QStringList replies = repliesTo(client, request);
    // Static, so the pattern is compiled once; any digits before KB become an ellipsis so the
    // expected text does not depend on the database size.
    static const QRegularExpression size(u"（\\d+ KB）"_s);
    for (QString &reply : replies)
        reply.replace(size, u"（… KB）"_s);
    QCOMPARE(replies, expected);
}

// Rows give the reply's separator, the number of values per row and which value to collect.
void TestCommands::sortOrders_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("columns"); // values per row in the reply
    QTest::addColumn<int>("column");  // the value compared
    QTest::addColumn<QStringList>("expected");

    // %1 is the order-by column.
    const QString awards = u"查询奖励全表@@绩效考核表@@@@@@select * from 绩效考核表 where 年度='2017A' and "
                           u"录入者='张三' and 姓名<>'非全部教师' order by %1 asc"_s;
    QTest::newRow("name list by pinyin")
        << u"查询名单列表@@教师名单表@@@@select distinct 姓名 from 教师名单表 where 年度 like '%2017%' order by 姓名 asc"_s
        << u"##"_s << 1 << 0
        << QStringList{u"陈五"_s, u"李四"_s, u"刘一"_s, u"孙三"_s, u"王五"_s, u"张三"_s, u"赵四"_s, u"周二"_s};
    // An award row has eight values with the name second; the fixture's row for another author is
    // not in this reply.
    QTest::newRow("awards by name, pinyin") << awards.arg(u"姓名"_s) << u"$$"_s << 8 << 1
                                            << QStringList{u"陈五"_s, u"李四"_s, u"李四"_s, u"刘一"_s, u"孙三"_s,
                                                           u"张三"_s, u"周二"_s};
    // Levels come back in the order the work category table lists them, not by pinyin or character
    // code.
    QTest::newRow("awards by level, as 工作类别表 lists them")
        << awards.arg(u"奖励等级"_s) << u"$$"_s << 8 << 4
        << QStringList{u"国家级三等奖"_s, u"省级一等奖"_s, u"市级二等奖"_s, u"区级二等奖"_s, u"校级一等奖"_s,
                       u"校级二等奖"_s, u"优秀奖"_s};
    // Roster rows have nine values with the name second.
    QTest::newRow("roster by name, pinyin")
        << u"查询名单全表@@教师名单表@@@@@@select * from 教师名单表 where 年度='2017A' and 姓名<>'非全部教师' order by 姓名 asc"_s
        << u"◆◆"_s << 9 << 1
        << QStringList{u"陈五"_s, u"李四"_s, u"刘一"_s, u"孙三"_s, u"王五"_s, u"张三"_s, u"赵四"_s, u"周二"_s};
}

// Names sort by their pinyin and award levels as the school listed them, not by character code.
void TestCommands::sortOrders()
{
    QFETCH(QString, request);
    QFETCH(QString, separator);
    QFETCH(int, columns);
    QFETCH(int, column);
    QFETCH(QStringList, expected);
    TestServer server;
    QVERIFY(startSchool(server));
    const QString roster =
        u"insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码) values(?,'教研组长','语文组','无','2017A','王丽华','无','x')"_s;
    const QString award = u"insert into 绩效考核表(姓名,职务,奖励名称,奖励等级,对应奖金,年度,录入者) "
                          u"values(?,'教研组长','课',?,'10','2017A','张三')"_s;
    // An empty level adds a roster row only; a name already on the roster adds only an award.
    const QList<std::pair<QString, QString>> added{{u"周二"_s, u"省级一等奖"_s},   {u"刘一"_s, u"优秀奖"_s},
                                                   {u"赵四"_s, u""_s},             {u"陈五"_s, u"国家级三等奖"_s},
                                                   {u"孙三"_s, u"市级二等奖"_s}, {u"张三"_s, u"校级二等奖"_s}};
    for (const auto &[name, level] : added) {
        if (name != u"张三")
            QVERIFY(server.exec(roster, {name}));
        if (!level.isEmpty())
            QVERIFY(server.exec(award, {name, level}));
    }
    TestClient client;
    QVERIFY(client.connectTo(server.port()));
    earn(client, Holder::Zhang);
    // The reply ends with a separator, so the split leaves one empty piece at the end.
    const QStringList values = client.ask(request).split(separator);
    QStringList got;
    // Steps over whole rows; the bound requires the rest of a row to fit, which also drops that
    // trailing piece. Name list: nine pieces, one per row, so at runs 0 to 7.
    for (qsizetype at = column; at + (columns - column) < values.size(); at += columns)
        got.append(values[at]);
    QCOMPARE(got, expected);
}

// Two reads whose replies come from fixed queries, compared against the table itself.
void TestCommands::wholeTableReplies()
{
    TestServer server;
    QVERIFY(startSchool(server));
    TestClient client;
    QVERIFY(client.connectTo(server.port()));
    // The work categories are read whole, whatever statement the request carries.
    QCOMPARE(client.ask(u"读工作类别@@工作类别表@@@@@@delete from 教师名单表"_s),
             joined(server.rows(u"select 职务类别,学科组类别,兼任类别,奖励等级,对应奖金 from 工作类别表"_s), u"AA"_s));
    // The roster still has its four fixture rows after that request.
    QCOMPARE(server.rows(u"select count(*) from 教师名单表"_s), (QList<QStringList>{{u"4"_s}}));
    QVERIFY(initialize(client));
    // After initialization the amounts read returns id, level and amount, each followed by $奖励金额$.
    QCOMPARE(
        client.ask(u"读取奖励金额@@工作类别表@@id,奖励等级,对应奖金@@select id,奖励等级,对应奖金 from 工作类别表"_s),
        joined(server.rows(u"select id,奖励等级,对应奖金 from 工作类别表"_s), u"$奖励金额$"_s));
}

// Each row gives a request, whether it must be refused as a duplicate, and the watchdog period the
// core must report afterwards: 60000 after inserts, 6000 after name changes, refused or not.
void TestCommands::duplicates_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("watchdogPeriod");

    QTest::newRow("insert of a name of this semester") << insertNameRequest(u"张三"_s, u"2017A"_s) << true << 60000;
    // The trailing semester field is rewritten to match the statement; that name exists only in
    // another semester, so the insert is accepted.
    QTest::newRow("insert of a name known only in another semester")
        << insertNameRequest(u"张三"_s, u"2017B"_s).replace(u"@@2017A"_s, u"@@2017B"_s) << false << 60000;
    QTest::newRow("insert into a semester without rows")
        << insertNameRequest(u"赵六"_s, u"2019A"_s).replace(u"@@2017A"_s, u"@@2019A"_s) << false << 60000;
    QTest::newRow("change keeping the row's own name") << modifyNameRequest(1, u"张三"_s, u"2017A"_s) << false << 6000;
    QTest::newRow("change to another row's name") << modifyNameRequest(1, u"李四"_s, u"2017A"_s) << true << 6000;
    // The check reads the statement, not the request's name, id and semester fields.
    QTest::newRow("insert whose name field names someone else")
        << insertNameRequest(u"张三"_s, u"2017A"_s)
               .replace(u"插入姓名@@教师名单表@@张三@@"_s, u"插入姓名@@教师名单表@@赵六@@"_s)
        << true << 60000;
    QTest::newRow("insert whose semester field names another semester")
        << insertNameRequest(u"张三"_s, u"2017A"_s).replace(u"')@@2017A"_s, u"')@@2019A"_s) << true << 60000;
    QTest::newRow("rename whose name field keeps the old name")
        << modifyNameRequest(2, u"张三"_s, u"2017A"_s).replace(u"@@2@@张三@@"_s, u"@@2@@李四@@"_s) << true << 6000;
    QTest::newRow("rename whose id field names the row taken")
        << modifyNameRequest(2, u"张三"_s, u"2017A"_s).replace(u"@@*@@2@@"_s, u"@@*@@1@@"_s) << true << 6000;
}

// Counts the roster rows and log lines around the request under test.
void TestCommands::duplicates()
{
    QFETCH(QString, request);
    QFETCH(bool, refused);
    QFETCH(int, watchdogPeriod);
    TestServer server;
    QVERIFY(startSchool(server));
    TestClient client;
    QVERIFY(client.connectTo(server.port()));
    QVERIFY(initialize(client));
    // A duplicate found by an earlier request of the same worker does not linger.
    QCOMPARE(repliesTo(client, insertNameRequest(u"李四"_s, u"2017A"_s)), QStringList{u"本学期姓名重复了！"_s});
    const QList<QStringList> before = server.rows(u"select * from 教师名单表"_s);
    const qsizetype linesBefore = logLines(server).size();

    // A refusal answers, leaves the rows as they were and adds no log line; an accepted write
    // answers nothing, changes rows and adds exactly one line.
    QCOMPARE(repliesTo(client, request), refused ? QStringList{u"本学期姓名重复了！"_s} : QStringList{});
    QCOMPARE(server.rows(u"select * from 教师名单表"_s) == before, refused);
    QCOMPARE(logLines(server).size(), linesBefore + (refused ? 0 : 1));
    QCOMPARE(server.core().watchdogPeriod(), watchdogPeriod);
}

// line is the log text after the time; label is the message label text, where empty means the
// label must not change.
void TestCommands::logLinesAndLabel_data()
{
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("line");  // after the time text
    QTest::addColumn<QString>("label"); // empty: unchanged

    const QString client = u"编号：1   录入者："_s;
    // The label shows the statement with the password masked.
    QTest::newRow("login")
        << Holder::Nobody << loginRequest(u"张三"_s, u"zs"_s) << u" ◆句柄：1 ◆录入者：张三 ◆登陆系统。"_s
        << client +
               u"张三 发送过来消息：select * from 教师名单表 where 年度='2017A' and 姓名='张三' and 密码='******' and 职务<>'非职务教师'"_s;
    QTest::newRow("initialization") << Holder::Nobody
                                    << u"初始化本系统@@系统设置表@@pelox@@select * from 系统设置表 where 密码='pelox'"_s
                                    << u"开始初始化系统……"_s << QString();
    QTest::newRow("initialization password")
        << Holder::Initializer << u"修改初始密码@@系统设置表@@update 系统设置表 set 密码='xyz',录入者姓名='刘洋'"_s
        << u"修改了初始化的密码"_s << QString();
    // The initializer is not a logged-in user, so the author field in the line is empty.
    QTest::newRow("roster insert")
        << Holder::Initializer << insertNameRequest(u"赵六"_s, u"2017A"_s)
        << u" ◆句柄：1 ◆录入者： ◆执行：insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码)values('赵六','非职务教师','综合组','无','2017A','王丽华','无','******')"_s
        << client +
               u" 发送过来消息：insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码)values('赵六','非职务教师','综合组','无','2017A','王丽华','无','******')"_s;
    QTest::newRow("roster delete") << Holder::Initializer << deleteNameRequest(2)
                                   << u" ◆句柄：1 ◆录入者： ◆执行：delete from 教师名单表 where id=2"_s << QString();
    // What ran, with the condition that keeps it to the user's own rows.
    QTest::newRow("award change")
        << Holder::Zhang << modifyAwardRequest(1, u"80"_s, u"张三"_s)
        << u" ◆句柄：1 ◆录入者：张三 ◆执行：update 绩效考核表 set 姓名='李四',职务='非职务教师',奖励名称='公开课',奖励等级='区级一等奖',对应奖金='80',年度='2017A' where id=1 and 录入者='张三'"_s
        << client +
               u"张三 发送过来消息：update 绩效考核表 set 姓名='李四',职务='非职务教师',奖励名称='公开课',奖励等级='区级一等奖',对应奖金='80',年度='2017A' where id=1 and 录入者='张三'"_s;
    QTest::newRow("award delete")
        << Holder::Zhang << deleteAwardRequest(2, u"张三"_s)
        << u" ◆句柄：1 ◆录入者：张三 ◆执行：delete from 绩效考核表 where id=2 and 录入者='张三'"_s << QString();
    // Another user's award and a missing award get the same refusal, so the reply does not reveal
    // which case applied.
    QTest::newRow("another's award change") << Holder::Zhang << modifyAwardRequest(3, u"80"_s, u"张三"_s)
                                            << u" ◆拒绝：1 只能修改或删除自己录入的奖励"_s << QString();
    QTest::newRow("delete of an award that is not there") << Holder::Zhang << deleteAwardRequest(99, u"张三"_s)
                                                          << u" ◆拒绝：1 只能修改或删除自己录入的奖励"_s << QString();
    // A roster delete matching no row is logged as changing nothing rather than refused.
    QTest::newRow("roster delete of a row that is not there")
        << Holder::Initializer << deleteNameRequest(99)
        << u" ◆句柄：1 ◆录入者： ◆未改变任何行：delete from 教师名单表 where id=99"_s << QString();
    QTest::newRow("login through a past semester's row")
        << Holder::Nobody << loginRequest(u"张三"_s, u"zs"_s, u"2016B"_s)
        << u" ◆句柄：1 ◆录入者：张三 ◆登录被拒绝：不是本学期（2017A）的名单"_s << QString();
    // CR and LF in the name are written as the escape texts \r\n, so the forged text stays inside
    // one log line.
    QTest::newRow("login name with a forged line")
        << Holder::Nobody << loginRequest(u"张三\r\n2017年9月1日9时 ◆服务器退出"_s, u"zs"_s, u"2016B"_s)
        << u" ◆句柄：1 ◆录入者：张三\\r\\n2017年9月1日9时 ◆服务器退出 ◆登录被拒绝：不是本学期（2017A）的名单"_s
        << QString();
}

// Recording starts after earn, so the login or initialization lines it causes are not counted.
void TestCommands::logLinesAndLabel()
{
    QFETCH(Holder, holder);
    QFETCH(QString, request);
    QFETCH(QString, line);
    QFETCH(QString, label);
    TestServer server;
    QVERIFY(startSchool(server));
    TestClient client;
    QVERIFY(client.connectTo(server.port()));
    earn(client, holder);
    SignalTexts lines(server.core(), &ServerCore::logLineAdded);
    SignalTexts labels(server.core(), &ServerCore::messageLabelChanged);
    repliesTo(client, request);

    // The fixture's clock is fixed, so the time text is known in advance.
    const QString expectedLine = u"2017年9月1日8时5分3秒"_s + line;
    // QTRY_COMPARE waits for the signal; exactly one line must arrive, and it must also be the
    // last line in the log file.
    QTRY_COMPARE(lines.texts, QStringList{expectedLine});
    QCOMPARE(logLines(server).last(), expectedLine);
    QTRY_COMPARE(labels.texts, label.isEmpty() ? QStringList{} : QStringList{label});
}

// Runs a set of writes, then reads the tables to check their effect.
void TestCommands::writesChangeRows()
{
    TestServer server;
    QVERIFY(startSchool(server));
    TestClient initializer;
    QVERIFY(initializer.connectTo(server.port()));
    QVERIFY(initialize(initializer));
    repliesTo(initializer, insertNameRequest(u"赵六"_s, u"2017A"_s));
    repliesTo(initializer, modifyNameRequest(2, u"李小四"_s, u"2017A"_s));
    repliesTo(initializer, deleteNameRequest(3));
    repliesTo(initializer, u"修改奖励金额@@工作类别表@@update 工作类别表 set 对应奖金='900' where ID=1"_s);
    // The inserted name gets id 5, after the four fixture rows; row 3 is gone and row 2 has the
    // new name.
    QCOMPARE(server.rows(u"select id,姓名,年度 from 教师名单表 where 年度='2017A' order by id"_s),
             (QList<QStringList>{
                 {u"1"_s, u"张三"_s, u"2017A"_s}, {u"2"_s, u"李小四"_s, u"2017A"_s}, {u"5"_s, u"赵六"_s, u"2017A"_s}}));
    QCOMPARE(server.rows(u"select 对应奖金 from 工作类别表 where id=1"_s), (QList<QStringList>{{u"900"_s}}));

    TestClient zhang;
    QVERIFY(zhang.connectTo(server.port()));
    QVERIFY(logIn(zhang, u"张三"_s, u"zs"_s));
    repliesTo(zhang, insertAwardRequest(u"李四"_s, u"张三"_s, u"张三"_s));
    repliesTo(zhang, modifyAwardRequest(1, u"80"_s, u"张三"_s));
    repliesTo(zhang, deleteAwardRequest(2, u"张三"_s));
    // Award 1 has the new amount, award 2 is deleted, award 3 by another author is untouched, and
    // award 4 is the insert.
    QCOMPARE(server.rows(u"select id,奖励名称,对应奖金,录入者 from 绩效考核表 order by id"_s),
             (QList<QStringList>{{u"1"_s, u"公开课"_s, u"80"_s, u"张三"_s},
                                 {u"3"_s, u"论文"_s, u"150"_s, u"王五"_s},
                                 {u"4"_s, u"读书征文"_s, u"40"_s, u"张三"_s}}));
    // New passwords work for the next login: stored as hashes, verified against them.
    repliesTo(zhang, u"用户修改登录密码@@update 教师名单表 set 密码='zs2' where 姓名='张三' and 年度='2017A'"_s);
    QVERIFY(logIn(zhang, u"张三"_s, u"zs2"_s));
    QVERIFY(logIn(zhang, u"赵六"_s, u"abc"_s) == false); // 非职务教师 cannot log in
    TestClient other;
    QVERIFY(other.connectTo(server.port()));
    QCOMPARE(repliesTo(other, loginRequest(u"李小四"_s, u"new"_s)), QStringList{u"用户登录_失败"_s});
    // The password written by the name change is stored as an Argon2 hash, not as the text sent.
    QVERIFY(server.rows(u"select 密码 from 教师名单表 where 姓名='李小四'"_s).first().first().startsWith(u"$argon2"_s));
}

// The fixture stores this user's password in clear text.
void TestCommands::clearPasswordIsRehashedOnFirstLogin()
{
    TestServer server;
    QVERIFY(startSchool(server));
    TestClient client;
    QVERIFY(client.connectTo(server.port()));
    QVERIFY(logIn(client, u"王五"_s, u"ww"_s));
    QVERIFY(
        server.rows(u"select 密码 from 教师名单表 where 姓名='王五'"_s).first().first().startsWith(u"$argon2id$"_s));
    QVERIFY(logIn(client, u"王五"_s, u"ww"_s));
    // Text that looks like the hash prefix is not accepted as a password.
    QCOMPARE(client.ask(loginRequest(u"王五"_s, u"$argon2"_s)), u"用户登录_失败"_s);
}

// After the change the settings file no longer shows a password that stopped working.
void TestCommands::changedInitializationPasswordLeavesTheFile()
{
    TestServer server;
    QVERIFY(startSchool(server));
    // The fixture's settings file holds the initialization password in clear text until it is
    // changed.
    const QString settings = server.runDirectory() + u"/server/server_setup.ini"_s;
    QCOMPARE(readSetting(settings, u"@1/初始化/密码"_s), u"pelox"_s);
    TestClient initializer;
    QVERIFY(initializer.connectTo(server.port()));
    QVERIFY(initialize(initializer));
    repliesTo(initializer, u"修改初始密码@@系统设置表@@update 系统设置表 set 密码='New4Secret',录入者姓名='刘洋'"_s);
    // After the change the key is empty and a note takes its place.
    QCOMPARE(readSetting(settings, u"@1/初始化/密码"_s), QString());
    QCOMPARE(readSetting(settings, u"@1/初始化/修改于"_s), u"2017年9月1日 在客户端修改了初始化密码，这里不再保存"_s);
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole file is decoded, so the new password must not appear under any key.
    QVERIFY(!gbk::decodeLenient(file.readAll()).contains(u"New4Secret"_s));
}

void TestCommands::manualSemester()
{
    TestServer server;
    QVERIFY(startSchool(server));
    TestClient initializer;
    QVERIFY(initializer.connectTo(server.port()));
    // The greeting tells each new connection the current semester.
    QCOMPARE(initializer.greeting(), u"服务器端的年度2017A"_s);
    QVERIFY(initialize(initializer));
    // A semester ending in C is refused with a reason, while 2018B below is accepted and gets no
    // reply.
    QVERIFY(repliesTo(initializer, u"手工设置学期@@2018C"_s).first().startsWith(u"操作被拒绝："_s));
    repliesTo(initializer, u"手工设置学期@@2018B"_s);
    // Two later connections both get the new semester, so the setting outlasts the connection that
    // made it.
    for (int i = 0; i < 2; ++i) {
        TestClient later;
        QVERIFY(later.connectTo(server.port()));
        QCOMPARE(later.greeting(), u"服务器端的年度2018B"_s);
    }
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
