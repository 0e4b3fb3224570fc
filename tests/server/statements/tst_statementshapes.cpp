/*
 * Tests the server's statement gate: each SQL text from a client is parsed by parseStatement, then
 * checkShape decides whether the named command may run it, and displayText gives the form shown to
 * people, with password values masked. clientStatements feeds statements the client's own commands
 * send; each must parse, pass and display either unchanged or with passwords replaced. verdicts
 * feeds statements that must be refused or accepted and compares the exact reason. It also uses
 * carriesReplyMarker to check that no refusal reply contains a protocol marker. Both tests need
 * the parse to succeed first, so every row is valid SQL and only the shape check decides the
 * outcome.
 */
#include "boundsql.h"
#include "protocol.h"
#include "statementparser.h"
#include "statementshapes.h"

#include <QTest>

using namespace Qt::StringLiterals;
namespace cmd = proto::cmd;

namespace {

// A refusal goes back to the client; a reply marker inside it would be taken for a reply.
bool carriesReplyMarker(const QString &text)
{
    using namespace proto;
    // A substring match anywhere counts, so a reason must avoid each separator and each fixed
    // reply text entirely, not only at its start.
    for (const QString &marker : {sep::Roster, sep::Awards, sep::WorkCategories, sep::Amounts, sep::NameList,
                                  sep::Setup, reply::Greeting, reply::LoginMarker, reply::SetupConnected}) {
        if (text.contains(marker))
            return true;
    }
    return false;
}

// The prefixes below are shared by many rows. NameInsert names all eight roster columns, so a row
// appends eight quoted values and the closing parenthesis.
const QString NameInsert = u"insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码)values("_s;
const QString AwardInsert = u"insert into 绩效考核表(姓名,职务,奖励名称,奖励等级,对应奖金,年度,录入者)values("_s;
// Ends after a comma, so a row appends the remaining assignments and the where clause. AwardUpdate
// below works the same way.
const QString NameUpdate = u"update 教师名单表 set 姓名='张三',职务='教导处主任',学科组='语文组',兼任='无',"_s;
const QString AwardUpdate = u"update 绩效考核表 set 姓名='李四',职务='非职务教师',奖励名称='优秀班主任',"_s;

} // namespace

// Which statement each command accepts, and which values a write may store.
class TestStatementShapes final : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs each slot once per row added by its _data partner, fetching the columns by name.
    void clientStatements_data();
    void clientStatements();
    void verdicts_data();
    void verdicts();
};

// Statements exactly as the client sends them for each command; all of them must be accepted.
void TestStatementShapes::clientStatements_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("display"); // empty: shown exactly as sent
    // Three roster reads differing in the year test (equality or like) and the sort column, all
    // accepted under one command.
    QTest::newRow("roster read")
        << cmd::ReadRoster << u"select * from 教师名单表 where 年度='2017A' and 姓名<>'非全部教师' order by id asc"_s
        << QString();
    QTest::newRow("roster read, one year by name")
        << cmd::ReadRoster
        << u"select * from 教师名单表 where 年度 like '%2017%' and 姓名<>'非全部教师' order by 姓名 asc"_s << QString();
    QTest::newRow("roster read, every year")
        << cmd::ReadRoster
        << u"select * from 教师名单表 where 年度<>'非全部年度' and 姓名<>'非全部教师' order by 年度 asc"_s << QString();
    QTest::newRow("award read")
        << cmd::ReadAwards
        << u"select * from 绩效考核表 where 年度='2017A' and 录入者='张三' and 姓名<>'非全部教师' order by id asc"_s
        << QString();
    QTest::newRow("award search")
        << cmd::ReadAwards
        << u"select * from 绩效考核表 where 年度 like '%2017%' and 姓名<>'非全部录入者' and 姓名='李四' order by 奖励等级 asc"_s
        << QString();
    QTest::newRow("award read before login")
        << cmd::ReadAwards << u"select * from 绩效考核表 where 年度='2017B' and 姓名<>'非全部教师' order by 年度 asc"_s
        << QString();
    QTest::newRow("work categories") << cmd::ReadWorkCategories << u"select * from 工作类别表"_s << QString();
    // The password value is masked as six asterisks whatever its length: 'zs' shows as '******'.
    QTest::newRow("login")
        << cmd::Login
        << u"select * from 教师名单表 where 年度='2017A' and 姓名='张三' and 密码='zs' and 职务<>'非职务教师'"_s
        << u"select * from 教师名单表 where 年度='2017A' and 姓名='张三' and 密码='******' and 职务<>'非职务教师'"_s;
    QTest::newRow("name list") << cmd::ReadNameList
                               << u"select distinct 姓名 from 教师名单表 where 年度 like '%2017%' order by 姓名 asc"_s
                               << QString();
    QTest::newRow("no-post names")
        << cmd::ReadNoPostNames
        << u"select distinct 姓名 from 教师名单表 where 年度='2017A' and 职务='非职务教师' order by 姓名 asc"_s
        << QString();
    QTest::newRow("amounts") << cmd::ReadAmounts << u"select id,奖励等级,对应奖金 from 工作类别表"_s << QString();
    // The initialization password is masked the same way as a login password.
    QTest::newRow("initialize") << cmd::Initialize << u"select * from 系统设置表 where 密码='pelox'"_s
                                << u"select * from 系统设置表 where 密码='******'"_s;
    QTest::newRow("setup password") << cmd::ChangeSetupPassword
                                    << u"update 系统设置表 set 密码='abc',录入者姓名='王五'"_s
                                    << u"update 系统设置表 set 密码='******',录入者姓名='王五'"_s;
    // The display writes the key column as id although the client sent ID, so the displayed text
    // differs from the sent text even with no password in it.
    QTest::newRow("amount") << cmd::ChangeAmount << u"update 工作类别表 set 对应奖金='500' where ID=3"_s
                            << u"update 工作类别表 set 对应奖金='500' where id=3"_s;
    QTest::newRow("login password") << cmd::ChangeLoginPassword
                                    << u"update 教师名单表 set 密码='abc' where 姓名='张三' and 年度='2017A'"_s
                                    << u"update 教师名单表 set 密码='******' where 姓名='张三' and 年度='2017A'"_s;
    QTest::newRow("name insert") << cmd::InsertName
                                 << NameInsert + u"'张三','教导处主任','语文组','无','2017A','王五','无','zs')"_s
                                 << NameInsert + u"'张三','教导处主任','语文组','无','2017A','王五','无','******')"_s;
    // An empty password is also shown as six asterisks, so the display does not reveal that it was
    // empty.
    QTest::newRow("imported name, empty password")
        << cmd::InsertName << NameInsert + u"'李四','非职务教师','数学组','无','2016B','王五','有','')"_s
        << NameInsert + u"'李四','非职务教师','数学组','无','2016B','王五','有','******')"_s;
    QTest::newRow("name change") << cmd::ModifyName
                                 << NameUpdate + u"年度='2017A',录入者='王五',密码='zs' where id=12"_s
                                 << NameUpdate + u"年度='2017A',录入者='王五',密码='******' where id=12"_s;
    // With no password column in the update, the statement displays exactly as sent.
    QTest::newRow("name change keeping the password")
        << cmd::ModifyName << NameUpdate + u"年度='2017A',录入者='王五' where id=12"_s << QString();
    QTest::newRow("name delete") << cmd::DeleteName << u"delete from 教师名单表 where id=12"_s << QString();
    // Award statements carry no password column and so display unchanged.
    QTest::newRow("award insert") << cmd::InsertAward
                                  << AwardInsert + u"'李四','非职务教师','优秀班主任','一等奖','500','2017A','张三')"_s
                                  << QString();
    QTest::newRow("award change") << cmd::ModifyAward
                                  << AwardUpdate + u"奖励等级='二等奖',对应奖金='300',年度='2017A' where id=7"_s
                                  << QString();
    QTest::newRow("award delete") << cmd::DeleteAward << u"delete from 绩效考核表 where id=7"_s << QString();
}

// Parsing must succeed first, with the parser's reason as the failure message; only then are the
// shape and the display checked.
void TestStatementShapes::clientStatements()
{
    QFETCH(QString, command);
    QFETCH(QString, sql);
    QFETCH(QString, display);
    const ParseResult result = parseStatement(sql);
    QVERIFY2(result.statement, qPrintable(result.reason));
    // checkShape takes the command name and the parsed statement, not the raw text.
    const Outcome shape = checkShape(command, *result.statement);
    QVERIFY2(!shape.failed(), qPrintable(shape.reason()));
    // An empty display column stands for the sent text itself.
    QCOMPARE(displayText(*result.statement), display.isEmpty() ? sql : display);
}

// Rows that must be refused with an exact reason, mixed with near misses that must still be
// accepted.
void TestStatementShapes::verdicts_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("reason"); // empty: accepted
    // Reason texts reused by several rows; a row's reason is compared in full, so these must match
    // checkShape's wording exactly.
    const QString bad = u"语句格式不符"_s;
    const QString byId = u"只能按编号（id=整数）指定一行"_s;
    const QString amount = u"金额必须是不超过九位的整数"_s;
    const QString rosterMark = u"名单的值里不能有连写的◆，也不能以◆结尾"_s;
    const QString nameMark = u"姓名里不能有连写的#，也不能以#结尾"_s;
    const QString awardMark = u"奖励的值里不能有连写的$，也不能以$结尾"_s;
    // Starts by closing the amount's quote, so a row puts the amount value right before it:
    // "'12.5" plus this gives 对应奖金='12.5',年度='2017A' where id=7.
    const QString awardTail = u"',年度='2017A' where id=7"_s;

    // A delete must name one row by id alone; naming it by another column or adding a condition
    // beside the id is refused the same way.
    QTest::newRow("award delete by name") << cmd::DeleteAward << u"delete from 绩效考核表 where 姓名='李四'"_s << byId;
    QTest::newRow("award delete, key and more")
        << cmd::DeleteAward << u"delete from 绩效考核表 where id=7 and 姓名='李四'"_s << byId;
    // The table is checked per command, so a valid delete of the wrong table is refused by table
    // name.
    QTest::newRow("award delete on the roster")
        << cmd::DeleteAward << u"delete from 教师名单表 where id=7"_s << u"不允许的表：教师名单表"_s;
    // A statement of the wrong kind gets the generic shape refusal, not a table or column reason.
    QTest::newRow("name delete as a read") << cmd::DeleteName << u"select * from 教师名单表"_s << bad;
    QTest::newRow("roster read of settings")
        << cmd::ReadRoster << u"select * from 系统设置表"_s << u"不允许的表：系统设置表"_s;
    QTest::newRow("roster read of one column") << cmd::ReadRoster << u"select 密码 from 教师名单表"_s << bad;
    // Conditions are limited to listed columns; filtering by the password column is refused by
    // name.
    QTest::newRow("roster read by password")
        << cmd::ReadRoster << u"select * from 教师名单表 where 密码 like '%'"_s << u"不允许的条件：密码"_s;
    // The author condition is accepted only as the equality seen in the accepted read; <> would
    // reach other authors' rows.
    QTest::newRow("award read, other authors")
        << cmd::ReadAwards << u"select * from 绩效考核表 where 年度='2017A' and 录入者<>'张三'"_s
        << u"不允许的条件：录入者"_s;
    // A login must carry the post condition; leaving it out gives the incomplete-conditions reason
    // rather than a column reason.
    QTest::newRow("login without post")
        << cmd::Login << u"select * from 教师名单表 where 年度='2017A' and 姓名='张三' and 密码='zs'"_s
        << u"条件不全"_s;
    QTest::newRow("login with another post")
        << cmd::Login
        << u"select * from 教师名单表 where 年度='2017A' and 姓名='张三' and 密码='zs' and 职务<>'教导处主任'"_s
        << u"不允许的条件：职务"_s;
    // Repeating an allowed condition is refused, naming the repeated column.
    QTest::newRow("login naming two people")
        << cmd::Login
        << u"select * from 教师名单表 where 年度='2017A' and 姓名='张三' and 姓名='李四' and 密码='zs' and 职务<>'非职务教师'"_s
        << u"不允许的条件：姓名"_s;
    QTest::newRow("name list of passwords")
        << cmd::ReadNameList << u"select distinct 密码 from 教师名单表 where 年度 like '%2017%' order by 姓名 asc"_s
        << bad;
    const QString noPostSelect = u"select distinct 姓名 from 教师名单表 where "_s;
    const QString byName = u" order by 姓名 asc"_s;
    // For the no-post list the post must equal the one value exactly; another value, <> or like
    // are all refused.
    QTest::newRow("no-post names of another post")
        << cmd::ReadNoPostNames << noPostSelect + u"年度='2017A' and 职务='教导处主任'"_s + byName
        << u"不允许的条件：职务"_s;
    QTest::newRow("no-post names of every other post")
        << cmd::ReadNoPostNames << noPostSelect + u"年度='2017A' and 职务<>'非职务教师'"_s + byName
        << u"不允许的条件：职务"_s;
    QTest::newRow("no-post names, post like")
        << cmd::ReadNoPostNames << noPostSelect + u"年度='2017A' and 职务 like '非职务教师'"_s + byName
        << u"不允许的条件：职务"_s;
    // The year must be an equality here, although the name list accepts like.
    QTest::newRow("no-post names, semester like")
        << cmd::ReadNoPostNames << noPostSelect + u"年度 like '%2017%' and 职务='非职务教师'"_s + byName
        << u"不允许的条件：年度"_s;
    QTest::newRow("no-post names of one person")
        << cmd::ReadNoPostNames << noPostSelect + u"年度='2017A' and 职务='非职务教师' and 姓名='李四'"_s + byName
        << u"不允许的条件：姓名"_s;
    QTest::newRow("no-post names by password")
        << cmd::ReadNoPostNames << noPostSelect + u"年度='2017A' and 职务='非职务教师' and 密码='ls'"_s + byName
        << u"不允许的条件：密码"_s;
    // Both the year and the post conditions are required; either one alone is incomplete.
    QTest::newRow("no-post names without the post")
        << cmd::ReadNoPostNames << noPostSelect + u"年度='2017A'"_s + byName << u"条件不全"_s;
    QTest::newRow("no-post names without the semester")
        << cmd::ReadNoPostNames << noPostSelect + u"职务='非职务教师'"_s + byName << u"条件不全"_s;
    // Only distinct 姓名 may be selected, and only from the roster.
    QTest::newRow("no-post passwords")
        << cmd::ReadNoPostNames
        << u"select distinct 密码 from 教师名单表 where 年度='2017A' and 职务='非职务教师'"_s + byName << bad;
    QTest::newRow("no-post names, not distinct")
        << cmd::ReadNoPostNames << u"select 姓名 from 教师名单表 where 年度='2017A' and 职务='非职务教师'"_s + byName
        << bad;
    QTest::newRow("no-post names of the awards")
        << cmd::ReadNoPostNames
        << u"select distinct 姓名 from 绩效考核表 where 年度='2017A' and 职务='非职务教师'"_s + byName
        << u"不允许的表：绩效考核表"_s;
    // The amounts read takes no where clause at all.
    QTest::newRow("amounts with where") << cmd::ReadAmounts
                                        << u"select id,奖励等级,对应奖金 from 工作类别表 where id=1"_s
                                        << u"不允许带条件"_s;
    // An update of the settings must set both columns.
    QTest::newRow("setup password without name")
        << cmd::ChangeSetupPassword << u"update 系统设置表 set 密码='x'"_s << u"缺少列：录入者姓名"_s;
    // Only the amount column may change, and only in a row named by id; without a where clause
    // every row would change.
    QTest::newRow("amount change of a level")
        << cmd::ChangeAmount << u"update 工作类别表 set 奖励等级='x' where ID=3"_s << u"不允许的列：奖励等级"_s;
    QTest::newRow("amount change of every row") << cmd::ChangeAmount << u"update 工作类别表 set 对应奖金='5'"_s << byId;
    QTest::newRow("password change of the post")
        << cmd::ChangeLoginPassword << u"update 教师名单表 set 密码='a',职务='x' where 姓名='张三' and 年度='2017A'"_s
        << u"不允许的列：职务"_s;
    // A password change needs both the name and the year, so it cannot reach a whole year's rows.
    QTest::newRow("password change of a whole year")
        << cmd::ChangeLoginPassword << u"update 教师名单表 set 密码='a' where 年度='2017A'"_s << u"条件不全"_s;
    // An insert must list the full column set, without id and without repeats.
    QTest::newRow("name insert without password")
        << cmd::InsertName
        << u"insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限)values('a','b','c','d','e','f','g')"_s
        << u"缺少列：密码"_s;
    QTest::newRow("name insert with key")
        << cmd::InsertName
        << u"insert into 教师名单表(id,姓名,职务,学科组,兼任,年度,录入者,权限,密码)values('1','a','b','c','d','e','f','g','h')"_s
        << u"不允许的列：id"_s;
    QTest::newRow("name insert, name twice")
        << cmd::InsertName
        << u"insert into 教师名单表(姓名,姓名,职务,学科组,兼任,年度,录入者,权限,密码)values('a','b','b','c','d','e','f','g','h')"_s
        << u"列重复：姓名"_s;
    // The right column can be set on insert but not changed by ModifyName.
    QTest::newRow("name change of the right")
        << cmd::ModifyName << NameUpdate + u"年度='2017A',录入者='王五',权限='有' where id=12"_s
        << u"不允许的列：权限"_s;
    QTest::newRow("name change of a year")
        << cmd::ModifyName << NameUpdate + u"年度='2017A',录入者='王五' where 年度='2017A'"_s << byId;
    QTest::newRow("award insert without author")
        << cmd::InsertAward
        << u"insert into 绩效考核表(姓名,职务,奖励名称,奖励等级,对应奖金,年度)values('a','b','c','d','5','e')"_s
        << u"缺少列：录入者"_s;
    QTest::newRow("award change of the author")
        << cmd::ModifyAward << AwardUpdate + u"奖励等级='一等奖',对应奖金='5',年度='2017A',录入者='王五' where id=7"_s
        << u"不允许的列：录入者"_s;
    // Commands that carry no statement and unknown command names share one refusal.
    QTest::newRow("statement for semester setting")
        << cmd::SetSemester << u"select * from 工作类别表"_s << u"此命令不接受语句"_s;
    QTest::newRow("unknown command") << u"查询全部"_s << u"select * from 工作类别表"_s << u"此命令不接受语句"_s;

    // A value may not hold ◆◆ or end in one ◆; a trailing ◆ followed by the ◆◆ separator would
    // read as a separator one character early.
    QTest::newRow("roster value with the separator")
        << cmd::InsertName << NameInsert + u"'张三','a','语◆◆文','d','e','f','g','h')"_s << rosterMark;
    QTest::newRow("roster value ending in half of it")
        << cmd::ModifyName << NameUpdate + u"年度='2017A',录入者='王五◆' where id=12"_s << rosterMark;
    // The # rule covers only the name; row 271 shows ## accepted in another roster column.
    QTest::newRow("roster name with ##") << cmd::InsertName << NameInsert + u"'张##三','a','b','d','e','f','g','h')"_s
                                         << nameMark;
    QTest::newRow("roster name ending in #")
        << cmd::ModifyName
        << u"update 教师名单表 set 姓名='张三#',职务='a',学科组='b',兼任='c',年度='d',录入者='e' where id=1"_s
        << nameMark;
    QTest::newRow("award value with $$") << cmd::InsertAward << AwardInsert + u"'李四','a','奖$$','d','5','e','张三')"_s
                                         << awardMark;
    QTest::newRow("award value ending in $")
        << cmd::ModifyAward << AwardUpdate + u"奖励等级='一等奖$',对应奖金='5"_s + awardTail << awardMark;
    // An empty amount has its own reason, apart from the nine-digit rule.
    QTest::newRow("empty award amount") << cmd::ModifyAward
                                        << AwardUpdate + u"奖励等级='一等奖',对应奖金='"_s + awardTail
                                        << u"奖金不能为空"_s;
    // Amounts must be at most nine digits and digits only: nine digits pass (row 267); ten digits,
    // a decimal point, a minus sign or a unit are refused.
    QTest::newRow("ten digit amount") << cmd::InsertAward
                                      << AwardInsert + u"'李四','a','b','d','1234567890','e','张三')"_s << amount;
    QTest::newRow("fraction amount") << cmd::ModifyAward
                                     << AwardUpdate + u"奖励等级='一等奖',对应奖金='12.5"_s + awardTail << amount;
    QTest::newRow("negative amount") << cmd::ModifyAward
                                     << AwardUpdate + u"奖励等级='一等奖',对应奖金='-5"_s + awardTail << amount;
    QTest::newRow("level amount not a number")
        << cmd::ChangeAmount << u"update 工作类别表 set 对应奖金='5元' where ID=3"_s << amount;
    QTest::newRow("nine digit amount") << cmd::InsertAward
                                       << AwardInsert + u"'李四','a','b','d','123456789','e','张三')"_s << QString();
    // A single ◆ inside a value is accepted; only the doubled or trailing form is refused.
    QTest::newRow("one ◆ inside a roster value")
        << cmd::InsertName << NameInsert + u"'张三','a','语◆文','d','e','f','g','h')"_s << QString();
    QTest::newRow("## in a roster value other than the name")
        << cmd::InsertName << NameInsert + u"'张三','a','b','兼##','e','f','g','h')"_s << QString();
    QTest::newRow("empty level amount") << cmd::ChangeAmount << u"update 工作类别表 set 对应奖金='' where ID=3"_s
                                        << u"奖金不能为空"_s;

    // Values must encode whole in GBK; a character without a GBK form is refused.
    const QString notWhole = u"值里有不能按 GBK 整字保存的字符"_s;
    const QString replyText = u"值里不能有通讯协议使用的标记文字"_s;
    const QString setupEnding = u"录入者姓名不能以通讯协议使用的分隔符结尾"_s;
    QTest::newRow("euro sign, sent back as half a character")
        << cmd::InsertAward << AwardInsert + u"'李四','a','奖€','d','5','e','张三')"_s << notWhole;
    QTest::newRow("character outside GBK in a roster value")
        << cmd::InsertName << NameInsert + u"'张三','a','b\U0001F600','d','e','f','g','h')"_s << notWhole;
    // Reply texts are refused anywhere inside a value, not only as the whole value.
    QTest::newRow("post that reads as a greeting")
        << cmd::InsertName << NameInsert + u"'张三','服务器端的年度2099B','b','d','e','f','g','h')"_s << replyText;
    QTest::newRow("award value with a login success")
        << cmd::InsertAward << AwardInsert + u"'李四','a','用户登录_成功','d','5','e','张三')"_s << replyText;
    QTest::newRow("roster value with a login failure")
        << cmd::ModifyName << NameUpdate + u"年度='2017A',录入者='用户登录_失败' where id=12"_s << replyText;
    QTest::newRow("award value with the setup marker")
        << cmd::ModifyAward << AwardUpdate + u"奖励等级='a#setup#b',对应奖金='5"_s + awardTail << replyText;
    QTest::newRow("initializer name with the connected reply")
        << cmd::ChangeSetupPassword << u"update 系统设置表 set 密码='q',录入者姓名='刘洋系统设置连接中！'"_s
        << replyText;
    // The initializer name may not end in AA or ##; AA inside that name or at the end of a roster
    // value is accepted (rows 298 and 300).
    QTest::newRow("initializer name ending like work categories")
        << cmd::ChangeSetupPassword << u"update 系统设置表 set 密码='q',录入者姓名='刘AA'"_s << setupEnding;
    QTest::newRow("initializer name ending like a name list")
        << cmd::ChangeSetupPassword << u"update 系统设置表 set 密码='q',录入者姓名='刘##'"_s << setupEnding;
    QTest::newRow("initializer name with AA inside")
        << cmd::ChangeSetupPassword << u"update 系统设置表 set 密码='q',录入者姓名='AA刘'"_s << QString();
    QTest::newRow("roster value ending in AA")
        << cmd::InsertName << NameInsert + u"'张三','AA','b','d','e','f','g','h')"_s << QString();
}

// Same order as clientStatements: parse first, then judge the shape.
void TestStatementShapes::verdicts()
{
    QFETCH(QString, command);
    QFETCH(QString, sql);
    QFETCH(QString, reason);
    const ParseResult result = parseStatement(sql);
    QVERIFY2(result.statement, qPrintable(result.reason));
    const Outcome shape = checkShape(command, *result.statement);
    // An accepted row expects failed() false and an empty reason, so the comparison on the next
    // line covers both cases.
    QCOMPARE(shape.failed(), !reason.isEmpty());
    QCOMPARE(shape.reason(), reason);
    // For accepted rows the reason is empty, so this checks the refusal prefix by itself.
    QVERIFY(!carriesReplyMarker(proto::reply::Refused + shape.reason()));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestStatementShapes)
#include "tst_statementshapes.moc"
