/*
 * Drives an AwardSearch through scripted choices and checks the SQL that the award and roster
 * requests build from its filters. It also checks the picked teacher, and the search semester
 * after a refill. Each data row lists operations that apply() hands to AwardSearch methods in
 * order, so each one acts on the state the earlier ones left. Every row starts from a fresh
 * search. Only the text after the last "@@" of each request is compared.
 */
#include "awardrequests.h"
#include "awardsearch.h"
#include "rosterrequests.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAwardSearch final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choices_data();
    void choices();
    void refillFollowsTheCurrentSemester_data();
    void refillFollowsTheCurrentSemester();
};

namespace {

// One operation, written as "name:value".
void apply(AwardSearch &search, const QString &operation)
{
    // section(':', 0, 0) takes the text before the first colon. For "reset", which has no colon,
    // the whole string is the name and the value is empty.
    const QString name = operation.section(u':', 0, 0);
    // Everything after the first colon, so a value that itself holds a colon stays whole:
    // "teacher:a:b" gives the value "a:b".
    const QString value = operation.section(u':', 1);
    // A name matching none of the branches fails the current row through QFAIL, so a misspelled
    // operation cannot pass unnoticed.
    if (name == u"reset")
        search.reset();
    else if (name == u"show semester")
        search.showSemester(value);
    else if (name == u"own")
        search.showOwnRecords(value);
    else if (name == u"all authors")
        search.showAllAuthors();
    else if (name == u"semester")
        search.chooseSemester(value);
    else if (name == u"year")
        search.chooseYear(value);
    else if (name == u"all semesters")
        search.chooseAllSemesters();
    else if (name == u"teacher")
        search.pickTeacher(value);
    else if (name == u"all teachers")
        search.chooseAllTeachers();
    else if (name == u"sort name")
        search.sortBy(awards::SortKey::Name);
    else if (name == u"sort level")
        search.sortBy(awards::SortKey::Level);
    else if (name == u"roster read")
        search.clearNameFilter();
    else
        QFAIL(qPrintable(u"unknown operation "_s + operation));
}

} // namespace

// The award read and the roster read as the search sends them after a run of choices.
void TestAwardSearch::choices_data()
{
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QString>("awardStatement");
    QTest::addColumn<QString>("rosterStatement");
    // An empty QString means no teacher is picked; it is compared with filters().selectedTeacher.
    QTest::addColumn<QString>("selectedTeacher");

    // The prefix most rows share. Showing the author's own records is what puts 录入者='张三' into the
    // award statement.
    const QStringList loggedIn{u"reset"_s, u"show semester:2017A"_s, u"own:张三"_s};
    QTest::newRow("after login")
        << loggedIn
        << u"select * from 绩效考核表 where 年度='2017A' and 录入者='张三' and 姓名<>'非全部教师' order by id asc"_s
        << u"select * from 教师名单表 where 年度='2017A' and 姓名<>'非全部教师' order by id asc"_s << QString();
    // chooseYear turns 年度 into a like match, and showAllAuthors swaps the 录入者 clause for a 姓名<>
    // comparison. Sorting by name changes only the award statement's order.
    QTest::newRow("a year, every author, by name")
        << loggedIn + QStringList{u"year:2016"_s, u"all authors"_s, u"sort name"_s}
        << u"select * from 绩效考核表 where 年度 like '%2016%' and 姓名<>'非全部录入者' and 姓名<>'非全部教师' "
           u"order by 姓名 asc"_s
        << u"select * from 教师名单表 where 年度 like '%2016%' and 姓名<>'非全部教师' order by id asc"_s << QString();
    // The roster has no 奖励等级: its read keeps its own order whatever the awards are sorted by.
    QTest::newRow("sorted by level")
        << loggedIn + QStringList{u"sort level"_s}
        << u"select * from 绩效考核表 where 年度='2017A' and 录入者='张三' and 姓名<>'非全部教师' order by 奖励等级 asc"_s
        << u"select * from 教师名单表 where 年度='2017A' and 姓名<>'非全部教师' order by id asc"_s << QString();
    // The quote in the name is doubled ('') in both statements, while selectedTeacher keeps it as
    // typed. With all semesters, 年度 becomes a <> comparison.
    QTest::newRow("a teacher with a quote")
        << loggedIn + QStringList{u"all semesters"_s, u"teacher:O'Neil王"_s}
        << u"select * from 绩效考核表 where 年度<>'非全部年度' and 录入者='张三' and 姓名='O''Neil王' "
           u"order by id asc"_s
        << u"select * from 教师名单表 where 年度<>'非全部年度' and 姓名='O''Neil王' order by id asc"_s
        << u"O'Neil王"_s;
    // After picking 李四, clearNameFilter drops the 姓名='李四' clause from both statements, yet
    // selectedTeacher still reads 李四.
    QTest::newRow("a roster read forgets the name, not the pick")
        << loggedIn + QStringList{u"teacher:李四"_s, u"roster read"_s}
        << u"select * from 绩效考核表 where 年度='2017A' and 录入者='张三' and 姓名<>'非全部教师' order by id asc"_s
        << u"select * from 教师名单表 where 年度='2017A' and 姓名<>'非全部教师' order by id asc"_s << u"李四"_s;
    // chooseAllTeachers clears the pick, so selectedTeacher is empty. The later semester choice
    // replaces 2017A with 2016B in both statements.
    QTest::newRow("every teacher again")
        << loggedIn + QStringList{u"teacher:李四"_s, u"all teachers"_s, u"semester:2016B"_s}
        << u"select * from 绩效考核表 where 年度='2016B' and 录入者='张三' and 姓名<>'非全部教师' order by id asc"_s
        << u"select * from 教师名单表 where 年度='2016B' and 姓名<>'非全部教师' order by id asc"_s << QString();
}

void TestAwardSearch::choices()
{
    QFETCH(QStringList, operations);
    QFETCH(QString, awardStatement);
    QFETCH(QString, rosterStatement);

    AwardSearch search;
    for (const QString &operation : operations)
        apply(search, operation);
    // section("@@", -1) keeps only the field after the final "@@", which is the SQL text compared
    // here.
    QCOMPARE(awards::awardSelectRequest(search.filters()).section(u"@@"_s, -1), awardStatement);
    QCOMPARE(roster::readRosterRequest(search.filters()).section(u"@@"_s, -1), rosterStatement);
    QTEST(search.filters().selectedTeacher, "selectedTeacher");
}

void TestAwardSearch::refillFollowsTheCurrentSemester_data()
{
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("searchSemester");

    // Each row gives the operations done first, the semester passed to refillSemesters and the
    // searchSemester expected afterwards. In every row these two match, even after a year or all
    // semesters was chosen.
    QTest::newRow("the current semester") << QStringList() << u"2018B"_s << u"2018B"_s;
    QTest::newRow("after a year was chosen") << QStringList{u"year:2016"_s} << u"2017A"_s << u"2017A"_s;
    QTest::newRow("after every semester") << QStringList{u"all semesters"_s} << u"2017B"_s << u"2017B"_s;
}

void TestAwardSearch::refillFollowsTheCurrentSemester()
{
    QFETCH(QStringList, operations);
    QFETCH(QString, current);

    AwardSearch search;
    for (const QString &operation : operations)
        apply(search, operation);
    // The spy is made before the call so it counts the emission from refillSemesters; exactly one
    // is expected.
    QSignalSpy refilled(&search, &AwardSearch::semestersRefilled);
    search.refillSemesters(current);
    QCOMPARE(refilled.count(), 1);
    QTEST(search.filters().searchSemester, "searchSemester");
}

QTEST_GUILESS_MAIN(TestAwardSearch)
#include "tst_awardsearch.moc"
