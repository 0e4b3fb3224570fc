/*
 * Checks that the roster functions build the exact request strings the client sends: fields joined
 * by "@@", led by a command word and a table name, and carrying an SQL statement. Every case runs
 * against the ClientState from state2017A, so the semester 2017A and the user 李老师 appear in each
 * expected string. The read case takes its filters from an AwardSearch that was reset and then set
 * to that semester. Each _data slot declares columns and adds named rows, and the slot of the same
 * name fetches them and makes one comparison.
 */
#include "awardsearch.h"
#include "clientstate.h"
#include "rosterrequests.h"

#include <QTest>

using namespace Qt::StringLiterals;
using roster::ImportRow;
using roster::RosterEntry;

class TestRosterRequests final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void add_data();
    void add();
    void modify_data();
    void modify();
    void remove();
    void import_data();
    void import();
    void readRoster();
    void lists();
};

namespace {

// Only currentSemester and 全_当前用户 are set. The expected strings place the user after the table or
// id and the semester in the last field.
ClientState state2017A()
{
    ClientState state;
    state.currentSemester = u"2017A"_s;
    state.全_当前用户 = u"李老师"_s;
    return state;
}

// The eight values follow the column order 姓名 … 密码 of the insert statement; only the password
// differs between cases.
RosterEntry entry(const QString &password)
{
    return {u"张三"_s, u"教导处主任"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"王五"_s, u"有"_s, password};
}

} // namespace

void TestRosterRequests::add_data()
{
    QTest::addColumn<RosterEntry>("entry");
    QTest::addColumn<QString>("expected");

    // The default password for the sample name is expected as "zs" in both the plain fourth field
    // and the statement.
    QTest::newRow("default password") << entry(roster::defaultPassword(u"张三"_s))
                                      << u"插入姓名@@教师名单表@@张三@@zs@@李老师@@insert into "
                                         u"教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码)"
                                         u"values('张三','教导处主任','数学组','无','2017A','王五','有','zs')@@2017A"_s;
    // The fourth field keeps the password as typed, while inside the statement its apostrophe is
    // doubled so the value stays a single SQL literal.
    QTest::newRow("typed password with a quote doubled in the statement")
        << entry(u"it's"_s)
        << u"插入姓名@@教师名单表@@张三@@it's@@李老师@@insert into "
           u"教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码)"
           u"values('张三','教导处主任','数学组','无','2017A','王五','有','it''s')@@2017A"_s;
}

void TestRosterRequests::add()
{
    QFETCH(RosterEntry, entry);
    QFETCH(QString, expected);
    QCOMPARE(roster::addRosterRequest(entry, state2017A()), expected);
}

void TestRosterRequests::modify_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");

    // Shared update prefix: id 7 appears both as the fourth field and later in the where clause,
    // and an empty field comes between the statement and the semester.
    const QString head =
        u"修改姓名@@教师名单表@@*@@7@@张三@@李老师@@update 教师名单表 set 姓名='张三',职务='教导处主任',"
        u"学科组='数学组',兼任='无',年度='2017A',录入者='王五'"_s;
    // A null password leaves 密码 out of the set list entirely, so the stored password is not
    // overwritten.
    QTest::newRow("empty password keeps the stored one") << QString() << head + u" where id=7@@@@2017A"_s;
    QTest::newRow("typed password is set") << u"o'k"_s << head + u",密码='o''k' where id=7@@@@2017A"_s;
}

void TestRosterRequests::modify()
{
    QFETCH(QString, password);
    QFETCH(QString, expected);
    QCOMPARE(roster::modifyRosterRequest(u"7"_s, entry(password), state2017A()), expected);
}

void TestRosterRequests::remove()
{
    QCOMPARE(roster::deleteRosterRequest(u"7"_s, state2017A()),
             u"删除姓名@@教师名单表@@李老师@@delete from 教师名单表 where id=7"_s);
}

void TestRosterRequests::import_data()
{
    QTest::addColumn<ImportRow>("row");
    QTest::addColumn<QString>("values");

    // The last value follows from the 密码 cell: Chinese text there gives that cell's own initials
    // (李四 gives 'ls' in the apostrophe row), while letters and digits or a blank cell give the
    // initials of the 姓名 cell.
    QTest::newRow("template sample: 密码 cell in Chinese")
        << ImportRow{u"姓名一"_s, u"非职务教师"_s, u"综合组"_s, u"无"_s,
                     u"2017A"_s,  u"录入者姓名"_s, u"无"_s,     u"姓名一"_s}
        << u"'姓名一','非职务教师','综合组','无','2017A','录入者姓名','无','xmy'"_s;
    QTest::newRow("密码 cell of letters and digits gives the name's initials")
        << ImportRow{u"张三"_s, u"a"_s, u"b"_s, u"c"_s, u"2016B"_s, u"d"_s, u"有"_s, u"abc123"_s}
        << u"'张三','a','b','c','2016B','d','有','zs'"_s;
    QTest::newRow("blank 密码 cell gives the name's initials")
        << ImportRow{u"钱七"_s, u"a"_s, u"b"_s, u"c"_s, u"2016B"_s, u"d"_s, u"有"_s, QString()}
        << u"'钱七','a','b','c','2016B','d','有','qq'"_s;
    QTest::newRow("apostrophe doubled, empty cell kept")
        << ImportRow{u"O'张"_s, u"a"_s, QString(), u"c"_s, u"2017A"_s, u"d"_s, u"无"_s, u"李四"_s}
        << u"'O''张','a','','c','2017A','d','无','ls'"_s;
}

void TestRosterRequests::import()
{
    QFETCH(ImportRow, row);
    QFETCH(QString, values);
    // The semester stands in the fourth field, where a single entry carries its password.
    const QString expected =
        u"插入姓名@@教师名单表@@"_s + row[0] +
        u"@@2017A@@李老师@@insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码)values("_s + values +
        u")@@2017A"_s;
    QCOMPARE(roster::importRosterRequest(row, state2017A()), expected);
}

void TestRosterRequests::readRoster()
{
    // After reset and showSemester, the filters add 年度='2017A' and exclude the 非全部教师 row; the
    // third and fourth fields stay empty.
    AwardSearch search;
    search.reset();
    search.showSemester(u"2017A"_s);
    QCOMPARE(roster::readRosterRequest(search.filters()),
             u"查询名单全表@@教师名单表@@@@@@select * from 教师名单表 where 年度='2017A' and 姓名<>'非全部教师' "
             u"order by id asc"_s);
}

void TestRosterRequests::lists()
{
    QCOMPARE(roster::workCategoriesRequest(), u"读工作类别@@工作类别表@@@@@@select * from 工作类别表"_s);
    // The name list matches 年度 with like '%2017%', taking the year part of the current semester so
    // that both halves of that year are found.
    QCOMPARE(roster::nameListRequest(state2017A()),
             u"查询名单列表@@教师名单表@@李老师@@select distinct 姓名 from 教师名单表 where 年度 like '%2017%' "
             u"order by 姓名 asc"_s);
    QCOMPARE(roster::noPostNamesRequest(state2017A()),
             u"查询非职务名单@@教师名单表@@李老师@@select distinct 姓名 from 教师名单表 where 年度='2017A' "
             u"and 职务='非职务教师' order by 姓名 asc"_s);
}

QTEST_GUILESS_MAIN(TestRosterRequests)
#include "tst_rosterrequests.moc"
