/*
 * Tests parseStatement, which returns a ParseResult holding either a statement or a reason text,
 * along with displayText, which renders an accepted statement in normal form, and toBoundSql,
 * which turns it into SQL with ? placeholders and a value list. The refused rows pair each input
 * with its exact reason. The accepted rows show case, spacing and default ordering being
 * normalized. The bound rows show identifiers double-quoted, keywords in upper case, every value
 * bound, keys as qint64, and text ordering that uses a pinyin collation.
 */
#include "boundsql.h"
#include "statementparser.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The recognizer: what it accepts, what it refuses, and the SQL it hands on.
class TestStatementParser final : public QObject
{
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
    void acceptedForms_data();
    void acceptedForms();
    void boundSql_data();
    void boundSql();
    void doubledQuoteBecomesOneQuote();
};

void TestStatementParser::refused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("reason");
    // The general reason for any shape the grammar does not allow.
    const QString bad = u"语句格式不符"_s;
    // The quoted value closes, and the text after it fits no allowed condition.
    QTest::newRow("or after a closed value") << u"select * from 教师名单表 where 姓名='a' or '1'='1'"_s << bad;
    QTest::newRow("second row after a closed value") << u"insert into 绩效考核表(姓名)values('a'),('b')"_s << bad;
    QTest::newRow("second statement") << u"delete from 绩效考核表 where id=1; drop table 教师名单表"_s
                                      << u"不允许多条语句"_s;
    // Even a single trailing semicolon counts as more than one statement.
    QTest::newRow("trailing semicolon") << u"delete from 绩效考核表 where id=1;"_s << u"不允许多条语句"_s;
    QTest::newRow("union") << u"select * from 教师名单表 where 年度='2017A' union select * from 系统设置表"_s << bad;
    // The comment is refused only outside quotes; the same characters inside a value are accepted
    // in the "statement words inside a value" row.
    QTest::newRow("line comment") << u"delete from 绩效考核表 where id=1 -- and 录入者='张三'"_s << u"不允许注释"_s;
    QTest::newRow("block comment") << u"delete from 绩效考核表 /* x */ where id=1"_s << u"不允许注释"_s;
    // A key condition must be written as id = an integer literal, so a subquery, quotes or <> all
    // get this reason.
    QTest::newRow("subquery for the key")
        << u"delete from 绩效考核表 where id=(select id from 绩效考核表)"_s << u"编号只能写成“id=整数”"_s;
    QTest::newRow("subquery with in") << u"select * from 教师名单表 where 姓名 in (select 姓名 from 教师名单表)"_s
                                      << bad;
    QTest::newRow("function") << u"select count(*) from 教师名单表"_s << bad;
    QTest::newRow("parentheses in where") << u"delete from 绩效考核表 where (id=1)"_s << bad;
    QTest::newRow("unknown table") << u"select * from sqlite_master"_s << u"不认识的表名"_s;
    // Column names are checked per table: 奖励等级 exists elsewhere but not in 教师名单表.
    QTest::newRow("column of another table")
        << u"select * from 教师名单表 order by 奖励等级 asc"_s << u"不认识的列名"_s;
    QTest::newRow("unknown column in where") << u"select * from 教师名单表 where rowid='1'"_s << u"不认识的列名"_s;
    QTest::newRow("key as text") << u"delete from 绩效考核表 where id='1'"_s << u"编号只能写成“id=整数”"_s;
    QTest::newRow("key compared with <>") << u"delete from 绩效考核表 where id<>1"_s << u"编号只能写成“id=整数”"_s;
    // The minus sign is caught as a disallowed character before the key shape is checked.
    QTest::newRow("negative key") << u"delete from 绩效考核表 where id=-1"_s << u"语句里有不允许的字符"_s;
    // Twenty nines exceed 9223372036854775807, the largest qint64, which is the type keys are
    // bound as.
    QTest::newRow("key too large") << u"delete from 绩效考核表 where id=99999999999999999999"_s << u"数字太大"_s;
    // A text column compared with a bare number is refused rather than converted.
    QTest::newRow("bare number for text") << u"select * from 教师名单表 where 年度=2017"_s << bad;
    QTest::newRow("double quotes") << u"select * from 教师名单表 where 姓名=\"x\""_s << u"语句里有不允许的字符"_s;
    QTest::newRow("unclosed quote") << u"select * from 教师名单表 where 姓名='abc"_s << u"引号不成对"_s;
    QTest::newRow("delete without where") << u"delete from 绩效考核表"_s << bad;
    // Only ascending order is accepted.
    QTest::newRow("descending order") << u"select * from 教师名单表 order by id desc"_s << bad;
    QTest::newRow("more columns than values")
        << u"insert into 绩效考核表(姓名,职务)values('a')"_s << u"列数与值数不一致"_s;
    // 1001 characters is one over the 1000-character limit given in the reason.
    QTest::newRow("value too long") << u"select * from 教师名单表 where 姓名='%1'"_s.arg(QString(1001, u'x'))
                                    << u"值太长（超过1000个字符）"_s;
    QTest::newRow("empty text") << QString() << bad;
    QTest::newRow("other statement") << u"drop table 教师名单表"_s << bad;
}

void TestStatementParser::refused()
{
    QFETCH(QString, sql);
    QFETCH(QString, reason);
    const ParseResult result = parseStatement(sql);
    // A refused result holds no statement, and its reason must match exactly.
    QVERIFY(!result.statement);
    QCOMPARE(result.reason, reason);
}

void TestStatementParser::acceptedForms_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("display");
    // Keywords and the key column come out in lower case in the display form.
    QTest::newRow("upper case keywords and ID") << u"SELECT * FROM 教师名单表 WHERE ID=5 ORDER BY Id ASC"_s
                                                << u"select * from 教师名单表 where id=5 order by id asc"_s;
    QTest::newRow("spaces around parentheses") << u"insert into 绩效考核表 ( 姓名 , 职务 ) values ( 'a' , 'b' )"_s
                                               << u"insert into 绩效考核表(姓名,职务)values('a','b')"_s;
    QTest::newRow("tabs and line breaks")
        << u"select\t*\nfrom 教师名单表   where 年度 = '2017A'  "_s << u"select * from 教师名单表 where 年度='2017A'"_s;
    QTest::newRow("order without asc") << u"select * from 绩效考核表 order by 姓名"_s
                                       << u"select * from 绩效考核表 order by 姓名 asc"_s;
    // An update without where is accepted, while a delete without where is refused.
    QTest::newRow("update without where")
        << u"update 系统设置表 set 录入者姓名='王五'"_s << u"update 系统设置表 set 录入者姓名='王五'"_s;
    // The doubled quotes keep ' or '1'='1 inside a single value, and the display form keeps them
    // doubled.
    QTest::newRow("injection text stays a value") << u"select * from 教师名单表 where 姓名=''' or ''1''=''1'"_s
                                                  << u"select * from 教师名单表 where 姓名=''' or ''1''=''1'"_s;
    QTest::newRow("statement words inside a value")
        << u"delete from 绩效考核表 where 录入者='x; drop table 教师名单表 --' and id=3"_s
        << u"delete from 绩效考核表 where 录入者='x; drop table 教师名单表 --' and id=3"_s;
}

void TestStatementParser::acceptedForms()
{
    QFETCH(QString, sql);
    QFETCH(QString, display);
    const ParseResult result = parseStatement(sql);
    // On refusal, QVERIFY2 prints the parser's reason.
    QVERIFY2(result.statement, qPrintable(result.reason));
    QCOMPARE(displayText(*result.statement), display);
}

void TestStatementParser::boundSql_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("bound");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("select with filters")
        << u"select * from 绩效考核表 where 年度 like '%2017%' and 姓名<>'非全部录入者' and 姓名='李四' order by 奖励等级 asc"_s
        << uR"(SELECT * FROM "绩效考核表" WHERE "年度" LIKE ? AND "姓名" <> ? AND "姓名" = ? ORDER BY )"_s
               uR"(coalesce((SELECT min(l."id") FROM "工作类别表" AS l WHERE l."奖励等级" <> '' AND )"_s
               uR"(l."奖励等级" = "绩效考核表"."奖励等级"), 9223372036854775807) ASC, "奖励等级" COLLATE pinyin ASC)"_s
        << QVariantList{u"%2017%"_s, u"非全部录入者"_s, u"李四"_s};
    QTest::newRow("distinct column")
        << u"select distinct 姓名 from 教师名单表 where 年度 like '%2017%' order by 姓名 asc"_s
        << uR"(SELECT DISTINCT "姓名" FROM "教师名单表" WHERE "年度" LIKE ? ORDER BY "姓名" COLLATE pinyin ASC)"_s
        << QVariantList{u"%2017%"_s};
    QTest::newRow("column list without where")
        << u"select id,奖励等级,对应奖金 from 工作类别表"_s
        << uR"(SELECT "id","奖励等级","对应奖金" FROM "工作类别表")"_s << QVariantList{};
    // Values stay text even when they look numeric, as '500' does here.
    QTest::newRow("insert") << u"insert into 绩效考核表(姓名,对应奖金)values('李四','500')"_s
                            << uR"(INSERT INTO "绩效考核表"("姓名","对应奖金")VALUES(?,?))"_s
                            << QVariantList{u"李四"_s, u"500"_s};
    // ID is normalized to "id", and its literal 3 is bound as a qint64.
    QTest::newRow("update by key") << u"update 工作类别表 set 对应奖金='300' where ID=3"_s
                                   << uR"(UPDATE "工作类别表" SET "对应奖金" = ? WHERE "id" = ?)"_s
                                   << QVariantList{u"300"_s, qint64(3)};
    QTest::newRow("delete with two conditions")
        << u"delete from 绩效考核表 where id=7 and 录入者='张三'"_s
        << uR"(DELETE FROM "绩效考核表" WHERE "id" = ? AND "录入者" = ?)"_s << QVariantList{qint64(7), u"张三"_s};
}

void TestStatementParser::boundSql()
{
    QFETCH(QString, sql);
    QFETCH(QString, bound);
    QFETCH(QVariantList, values);
    const ParseResult result = parseStatement(sql);
    QVERIFY2(result.statement, qPrintable(result.reason));
    const BoundSql built = toBoundSql(*result.statement);
    QCOMPARE(built.sql, bound);
    QCOMPARE(built.values, values);
}

void TestStatementParser::doubledQuoteBecomesOneQuote()
{
    // In the bound value the doubled quote becomes one quote, while displayText doubles it again.
    const ParseResult result = parseStatement(u"update 绩效考核表 set 奖励名称='O''Brien' where id=1"_s);
    QVERIFY(result.statement);
    QCOMPARE(toBoundSql(*result.statement).values, (QVariantList{u"O'Brien"_s, qint64(1)}));
    QCOMPARE(displayText(*result.statement), u"update 绩效考核表 set 奖励名称='O''Brien' where id=1"_s);
}

QTEST_GUILESS_MAIN(TestStatementParser)
#include "tst_statementparser.moc"
