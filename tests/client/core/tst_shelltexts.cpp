/*
 * Checks the free functions that build and inspect the text exchanged with the server: request
 * strings whose fields are joined by "@@", quote doubling, name cleaning, classification and
 * display of GBK-encoded replies, semester lists and wording, retry pauses, and the test for
 * requests that write. Each pair of slots follows QTest's data-driven pattern: the _data slot
 * declares columns and adds named rows, and the slot of the same name fetches them and makes one
 * comparison. Requests are built while the rows are added, so requests() only compares two
 * finished strings.
 */
#include "gbk.h"
#include "namecleaning.h"
#include "noticetext.h"
#include "replykinds.h"
#include "requests.h"
#include "semesterchoices.h"
#include "shellrequests.h"
#include "shelltimings.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Both enums are QTest column types, which requires them to be declared as metatypes.
Q_DECLARE_METATYPE(NameCharacters)
Q_DECLARE_METATYPE(ReplyKind)

class TestShellTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requests_data();
    void requests();
    void quotes_data();
    void quotes();
    void nameCleaning_data();
    void nameCleaning();
    void replyKinds_data();
    void replyKinds();
    void noticeTexts_data();
    void noticeTexts();
    void semesterLists();
    void semesterWords_data();
    void semesterWords();
    void retryPauses_data();
    void retryPauses();
    void writeRequests_data();
    void writeRequests();
};

void TestShellTexts::requests_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");

    // The clauses are appended after "select * from" and the table in the order given, with no
    // separator added, so each clause carries its own leading space. The two empty arguments
    // become the empty third and fourth fields.
    QTest::newRow("select with four clauses")
        << buildSelectRequest(
               u"查询奖励全表"_s, u"绩效考核表"_s, {}, {},
               {u" where 年度='2017A'"_s, u" and 录入者='张三'"_s, u" and 姓名<>'非全部教师'"_s, u" order by id asc"_s})
        << u"查询奖励全表@@绩效考核表@@@@@@select * from 绩效考核表 where 年度='2017A' and 录入者='张三' "
           "and 姓名<>'非全部教师' order by id asc"_s;
    // With no clauses and no further arguments, the fields after the table stay empty, but their
    // separators remain.
    QTest::newRow("select without clauses") << buildSelectRequest(u"读工作类别"_s, u"工作类别表"_s)
                                            << u"读工作类别@@工作类别表@@@@@@select * from 工作类别表"_s;
    // The result orders its fields as command, table, "*", id, name, author, statement, an empty
    // field, then semester. The call passes the name before "*" and the id.
    QTest::newRow("update keeps the empty eighth field")
        << buildUpdateRequest(u"修改姓名"_s, u"教师名单表"_s, u"张三"_s, u"*"_s, u"12"_s, u"姓名='张三'"_s, u"2017A"_s,
                              u"李四"_s)
        << u"修改姓名@@教师名单表@@*@@12@@张三@@李四@@update 教师名单表 set 姓名='张三'@@@@2017A"_s;
    // An empty semester still leaves every separator in place, so the string ends in "@@@@".
    QTest::newRow("update without semester")
        << buildUpdateRequest(u"修改绩效奖励"_s, u"绩效考核表"_s, u"张三"_s, u"*"_s, u"3"_s, u"奖励名称='a'"_s, {},
                              u"李四"_s)
        << u"修改绩效奖励@@绩效考核表@@*@@3@@张三@@李四@@update 绩效考核表 set 奖励名称='a'@@@@"_s;
    // A delete carries only four fields: command, table, author and the statement with its where
    // clause.
    QTest::newRow("delete") << buildDeleteRequest(u"删除奖励"_s, u"绩效考核表"_s, u" where id=5"_s, u"李四"_s)
                            << u"删除奖励@@绩效考核表@@李四@@delete from 绩效考核表 where id=5"_s;
    // The column and value lists are joined to insert into T(...)values(...) with no spaces. The
    // empty fourth argument gives the empty field before the author.
    QTest::newRow("insert")
        << buildInsertRequest(u"插入绩效奖励"_s, u"绩效考核表"_s, u"张三"_s, {}, u"姓名,年度"_s, u"'张三','2017A'"_s,
                              u"2017A"_s, u"李四"_s)
        << u"插入绩效奖励@@绩效考核表@@张三@@@@李四@@insert into 绩效考核表(姓名,年度)values('张三','2017A')@@2017A"_s;
    // The typed password goes unchanged into the fourth field and doubled into the statement. The
    // login statement also excludes 职务 '非职务教师'.
    QTest::newRow("login doubles a quote in the statement only")
        << loginRequest(u"张三"_s, u"p'w"_s, semesterFilterFor(u"2017A"_s))
        << u"用户登录系统了@@教师名单表@@张三@@p'w@@select * from 教师名单表 where 年度='2017A' and 姓名='张三' "
           "and 密码='p''w' and 职务<>'非职务教师'"_s;
    // This request has only two fields: the command and the statement, with no table or author
    // field.
    QTest::newRow("login password change")
        << loginPasswordChangeRequest(u"abc"_s, u"张三"_s, u"2017A"_s)
        << u"用户修改登录密码@@update 教师名单表 set 密码='abc' where 姓名='张三' and 年度='2017A'"_s;
    // The setup password appears both as the third field and in the where clause.
    QTest::newRow("initialization")
        << initializationRequest(u"pelox"_s)
        << u"初始化本系统@@系统设置表@@pelox@@select * from 系统设置表 where 密码='pelox'"_s;
    // An empty name still produces the literal '', so the column is cleared rather than left out.
    QTest::newRow("setup change with empty name")
        << setupChangeRequest(u"new"_s, {})
        << u"修改初始密码@@系统设置表@@update 系统设置表 set 密码='new',录入者姓名=''"_s;
    QTest::newRow("semester choice") << semesterChoiceRequest(u"2018B"_s) << u"手工设置学期@@2018B"_s;
    // Gives a clause fragment with its own leading space, ready for the clause list of
    // buildSelectRequest.
    QTest::newRow("author filter") << authorFilterFor(u"张三"_s) << u" and 录入者='张三'"_s;
}

void TestShellTexts::requests()
{
    QFETCH(QString, built);
    QFETCH(QString, expected);
    QCOMPARE(built, expected);
}

void TestShellTexts::quotes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << u"一等奖"_s << u"一等奖"_s;
    QTest::newRow("one") << u"it's"_s << u"it''s"_s;
    // Every apostrophe is doubled, so once the result is wrapped in quotes the whole input stays
    // inside one literal.
    QTest::newRow("injection stays a value") << u"' or '1'='1"_s << u"'' or ''1''=''1"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestShellTexts::quotes()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(quoted(value), expected);
}

void TestShellTexts::nameCleaning_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<NameCharacters>("set");
    QTest::addColumn<QString>("expected");
    // Full drops ASCII letters of either case, digits 1 to 9 and symbols, but keeps 0.
    QTest::newRow("full: letters and digits 1-9") << u"张三a1"_s << NameCharacters::Full << u"张三"_s;
    QTest::newRow("full: upper case goes, 0 stays") << u"张三A0"_s << NameCharacters::Full << u"张三0"_s;
    QTest::newRow("full: symbols too") << u"王(五)"_s << NameCharacters::Full << u"王五"_s;
    // Symbols drops spaces and punctuation, including full-width marks, quotes and @, but keeps
    // ASCII letters and all digits.
    QTest::newRow("symbols: space and !") << u"李 四!"_s << NameCharacters::Symbols << u"李四"_s;
    QTest::newRow("symbols: keeps digits and letters") << u"a1李Z"_s << NameCharacters::Symbols << u"a1李Z"_s;
    QTest::newRow("symbols: full-width ones") << u"“王”五：！"_s << NameCharacters::Symbols << u"王五"_s;
    QTest::newRow("symbols: quotes and @") << u"O'Ne\"il@@"_s << NameCharacters::Symbols << u"ONeil"_s;
    QTest::newRow("empty") << QString() << NameCharacters::Full << QString();
}

void TestShellTexts::nameCleaning()
{
    QFETCH(QString, text);
    QFETCH(NameCharacters, set);
    QFETCH(QString, expected);
    QCOMPARE(removeNameCharacters(text, set), expected);
}

void TestShellTexts::replyKinds_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<ReplyKind>("kind");
    // Each text is GBK-encoded because classifyReply takes the server's raw reply bytes.
    const auto row = [](const char *name, const QString &text, ReplyKind kind) {
        QTest::newRow(name) << gbk::encode(text) << kind;
    };
    // The separator sets the kind: "AA" for work categories, "##" for names, "◆◆" for the roster
    // and "$$" for awards. The rows that hold other markers inside values pin which kind wins when
    // markers mix.
    row("work categories", u"教导处主任AA语文AA无AA一等奖AA300AA"_s, ReplyKind::WorkCategories);
    row("work categories holding ##", u"a##AA##AAcAA一等奖AA300AA"_s, ReplyKind::WorkCategories);
    row("name list", u"张三##李四##"_s, ReplyKind::NameList);
    // A name made of "AA" inside a "##" list does not turn the reply into work categories.
    row("name list with a name ending in A", u"张三##AA##"_s, ReplyKind::NameList);
    row("roster", u"1◆◆张三◆◆主任◆◆语文◆◆无◆◆2017A◆◆王五◆◆无◆◆◆◆"_s, ReplyKind::Roster);
    row("roster with AA and ## in values", u"1◆◆AA##◆◆"_s, ReplyKind::Roster);
    row("award named AA级", u"1$$张三$$主任$$AA级$$一等奖$$300$$2017A$$李四$$"_s, ReplyKind::Awards);
    row("award holding the greeting", u"1$$服务器端的年度2017A$$"_s, ReplyKind::Awards);
    row("greeting", u"服务器端的年度2018B"_s, ReplyKind::Greeting);
    row("accepted", u"张三系统设置连接中！"_s, ReplyKind::SetupAccepted);
    // Even a 200-character name before the marker must still be recognised as accepted.
    row("accepted, long name", QString(200, u'王') + u"系统设置连接中！"_s, ReplyKind::SetupAccepted);
    row("login success", u"教导处主任用户登录_成功"_s, ReplyKind::LoginSuccess);
    row("login failure", u"用户登录_失败"_s, ReplyKind::LoginFailure);
    // The marker without its 成功 or 失败 ending is Unknown.
    row("login marker alone", u"用户登录"_s, ReplyKind::Unknown);
    row("amounts", u"1$奖励金额$一等奖$奖励金额$300$奖励金额$"_s, ReplyKind::Amounts);
    row("amounts with an empty level", u"1$奖励金额$$奖励金额$300$奖励金额$"_s, ReplyKind::Amounts);
    row("amounts with an empty amount", u"1$奖励金额$一等奖$奖励金额$$奖励金额$"_s, ReplyKind::Amounts);
    row("setup", u"pelox#setup#张三"_s, ReplyKind::Setup);
    row("setup, both empty", u"#setup#"_s, ReplyKind::Setup);
    // In GBK the second byte of 丄 is the letter A, so the raw bytes hold "AA" although the text
    // holds one A; the reply is still expected to be Setup.
    row("setup, AA only on a trail byte", u"pelox#setup#丄A"_s, ReplyKind::Setup);
    row("setup refused", u"系统设置连接失败！"_s, ReplyKind::SetupRefused);
    row("duplicate name", u"本学期姓名重复了！"_s, ReplyKind::DuplicateName);
    // Only a reply that begins with "####非职务名单##" is a no-post list. Without the leading hashes it
    // is a name list (the 558–560 rows), even when that list begins with an empty name.
    row("no-post names", u"####非职务名单##李四##王五##"_s, ReplyKind::NoPostNames);
    row("no-post names: none", u"####非职务名单##"_s, ReplyKind::NoPostNames);
    row("no-post names holding AA", u"####非职务名单##AA##"_s, ReplyKind::NoPostNames);
    row("names, an empty one first", u"##李四##"_s, ReplyKind::NameList);
    row("names, an empty one and one beginning with #", u"###李四##"_s, ReplyKind::NameList);
    row("names, the marker's words as a name", u"非职务名单##李四##"_s, ReplyKind::NameList);
    // A login answer whose post happens to begin with the no-post prefix is still a login success.
    row("login of a post that begins like no-post names", u"####非职务名单##用户登录_成功"_s,
        ReplyKind::LoginSuccess);
    // The 操作被拒绝： prefix wins over "$$" and over backup words that follow it.
    row("server refusal", u"操作被拒绝：没有登录$$"_s, ReplyKind::Refused);
    row("refused change of another's award", u"操作被拒绝：只能修改或删除自己录入的奖励"_s, ReplyKind::Refused);
    // 备份情况： counts only at the very start, and a greeting's words later in the text do not change
    // the kind. A reply that also has "##" names after that prefix is a name list.
    row("backup status", u"备份情况：最近一次完好的备份 2026年12月14日.mdb（12.3 MB），已另存到 /media/usb/备份。"_s,
        ReplyKind::BackupStatus);
    row("backup status naming a folder with a greeting's words", u"备份情况：已另存到 /mnt/服务器端的年度2026A。"_s,
        ReplyKind::BackupStatus);
    row("names, the first beginning with 备份情况", u"备份情况：张三##李四##"_s, ReplyKind::NameList);
    row("refusal about the backup", u"操作被拒绝：备份情况：没有设置权限"_s, ReplyKind::Refused);
    row("backup words not at the start", u"张三备份情况："_s, ReplyKind::Unknown);
    row("anything else", u"你好"_s, ReplyKind::Unknown);
    // An empty reply falls through to Unknown.
    row("empty", QString(), ReplyKind::Unknown);
}

void TestShellTexts::replyKinds()
{
    QFETCH(QByteArray, reply);
    QFETCH(ReplyKind, kind);
    QCOMPARE(classifyReply(reply), kind);
}

void TestShellTexts::noticeTexts_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("shown");

    const QString refusal = u"操作被拒绝：只能修改或删除自己录入的奖励"_s;
    QTest::newRow("refusal as it is") << gbk::encode(refusal) << refusal;
    QTest::newRow("login answer as it is") << gbk::encode(u"教导处主任用户登录_成功"_s) << u"教导处主任用户登录_成功"_s;
    // Each of CR, LF and tab becomes one space, so CRLF gives two.
    QTest::newRow("line breaks and tabs become spaces")
        << gbk::encode(u"操作被拒绝：a\r\nb\tc"_s) << u"操作被拒绝：a  b c"_s;
    // Markup is shown as literal characters, not interpreted.
    QTest::newRow("markup stays text") << gbk::encode(u"操作被拒绝：<b>x</b>"_s) << u"操作被拒绝：<b>x</b>"_s;
    // The 6-character prefix plus 113 x's gives 119 characters, then one ellipsis, 120 shown in
    // all, however long the reply is.
    QTest::newRow("a megabyte is cut") << gbk::encode(u"操作被拒绝："_s + QString(1 << 20, u'x'))
                                       << u"操作被拒绝："_s + QString(113, u'x') + u"…"_s;
}

void TestShellTexts::noticeTexts()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, shown);
    QCOMPARE(noticeText(reply), shown);
}

void TestShellTexts::semesterLists()
{
    // For 2017 the list runs from 2018 down to 2016, with each year's A before its B.
    QCOMPARE(serverSemesterChoices(2017),
             QStringList({u"2018A"_s, u"2018B"_s, u"2017A"_s, u"2017B"_s, u"2016A"_s, u"2016B"_s}));
    // The code's own year starts the list, so 2018B gives the same six codes as
    // serverSemesterChoices(2017).
    QCOMPARE(searchSemesterCodes(u"2018B"_s),
             QStringList({u"2018A"_s, u"2018B"_s, u"2017A"_s, u"2017B"_s, u"2016A"_s, u"2016B"_s}));
    QCOMPARE(searchYears(u"2018B"_s), QStringList({u"2018"_s, u"2017"_s, u"2016"_s}));
    QCOMPARE(searchYears(u"2017A"_s), QStringList({u"2017"_s, u"2016"_s, u"2015"_s}));
}

void TestShellTexts::semesterWords_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("months");
    // A is the autumn term from September of its year to February of the next; B is spring of the
    // same school year, March to August of the following calendar year.
    QTest::newRow("autumn") << u"2026A"_s << u"2026—2027学年秋季学期（2026A）"_s << u"2026年9月至2027年2月"_s;
    QTest::newRow("spring, in the next calendar year")
        << u"2026B"_s << u"2026—2027学年春季学期（2026B）"_s << u"2027年3月至8月"_s;
    // An unknown letter gives the code itself as the title and no months; an empty code gives
    // empty strings.
    QTest::newRow("no code") << u"2026C"_s << u"2026C"_s << QString();
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestShellTexts::semesterWords()
{
    QFETCH(QString, code);
    QFETCH(QString, title);
    QFETCH(QString, months);
    QCOMPARE(semesterTitle(code), title);
    QCOMPARE(semesterMonths(code), months);
}

void TestShellTexts::retryPauses_data()
{
    QTest::addColumn<int>("attempt");
    QTest::addColumn<int>("pause");
    // With default timings the pause doubles from 3000 ms each attempt: 3000, 6000, 12000, 24000.
    // The next step, 48000, is capped at 30000.
    QTest::newRow("first") << 0 << 3000;
    QTest::newRow("second") << 1 << 6000;
    QTest::newRow("third") << 2 << 12000;
    QTest::newRow("fourth") << 3 << 24000;
    QTest::newRow("fifth reaches the longest") << 4 << 30000;
    // Attempt 40, whose doubling would be far beyond an int, must still give the 30000 cap.
    QTest::newRow("and stays there") << 40 << 30000;
}

// A server that went away is tried again after a few seconds, then less and less often, never
// more than half a minute apart.
void TestShellTexts::retryPauses()
{
    QFETCH(int, attempt);
    QFETCH(int, pause);
    QCOMPARE(retryPause(ShellTimings(), attempt), pause);
}

void TestShellTexts::writeRequests_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("write");
    // Password changes, semester choices, inserts and deletes are writes; logins and selects are
    // not.
    QTest::newRow("password change") << loginPasswordChangeRequest(u"x"_s, u"张三"_s, u"2018B"_s) << true;
    QTest::newRow("semester choice") << semesterChoiceRequest(u"2018B"_s) << true;
    QTest::newRow("award insert") << buildInsertRequest(u"插入绩效奖励"_s, u"绩效考核表"_s, u"张三"_s, {}, u"姓名"_s,
                                                        u"'张三'"_s, u"2018B"_s, u"张三"_s)
                                  << true;
    QTest::newRow("roster delete") << buildDeleteRequest(u"删除姓名"_s, u"教师名单表"_s, u" where id=1"_s, u"管理员"_s)
                                   << true;
    QTest::newRow("login") << loginRequest(u"张三"_s, u"x"_s, semesterFilterFor(u"2018B"_s)) << false;
    QTest::newRow("award read") << buildSelectRequest(u"查询奖励全表"_s, u"绩效考核表"_s) << false;
    // A select whose third field holds an insert command's word must not count as a write.
    QTest::newRow("a name that looks like a command")
        << buildSelectRequest(u"查询名单全表"_s, u"教师名单表"_s, u"插入姓名"_s) << false;
}

void TestShellTexts::writeRequests()
{
    QFETCH(QString, request);
    QFETCH(bool, write);
    QCOMPARE(isWriteRequest(request), write);
}

QTEST_GUILESS_MAIN(TestShellTexts)
#include "tst_shelltexts.moc"
