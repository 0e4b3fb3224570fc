/*
 * Checks the pure helpers behind the award report and the ReportRead object that gathers its data.
 * Awards are built as the server's eight-field reply rows and summed by sumAwards into per-teacher
 * and per-level totals in fen. The results are compared through a one-line text form. Money
 * parsing and printing, the chart scale, the period list and labels, the select request and the
 * time note are checked as tables of inputs and outputs. readStaysInStep feeds ReportRead its
 * replies in order and checks that a finished read stops claiming replies.
 */
#include "gbk.h"
#include "reportamount.h"
#include "reportmade.h"
#include "reportperiod.h"
#include "reportread.h"
#include "reportscale.h"
#include "reportsums.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One award as the test writes it; replyFields fills in the other columns with fixed values.
struct Award
{
    QString name;
    QString post;
    QString level;
    QString amount;
};

// The fields of an award reply, eight per row, as the server sends them.
QList<QByteArray> replyFields(const QList<Award> &awards)
{
    QList<QByteArray> fields;
    int id = 0;
    // Ids count from 1 across all awards, and category, semester and author are the same in every
    // row, so only name, post, level and amount vary.
    for (const Award &a : awards) {
        for (const QString &value :
             {QString::number(++id), a.name, a.post, u"优质课"_s, a.level, a.amount, u"2017A"_s, u"王丽华"_s})
            fields.append(gbk::encode(value));
    }
    return fields;
}

// "name|post|count|level counts joined by ,|amount in fen"
QString rowText(const awards::TeacherSum &sum)
{
    // Example: 张三 with one award in each of two levels, worth 150 yuan in all, gives
    // 张三|教导处主任|2|1,1|15000.
    QStringList counts;
    for (const qint64 count : sum.levelCounts)
        counts.append(QString::number(count));
    return QStringList{sum.name, sum.post, QString::number(sum.count), counts.join(u','),
                       QString::number(sum.amountFen)}
        .join(u'|');
}

// The award table's level columns in order; every sums row passes these to sumAwards.
const QStringList Levels{u"市级一等奖"_s, u"区级二等奖"_s};

} // namespace

class TestReportLogic final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void amounts_data();
    void amounts();
    void fenTexts_data();
    void fenTexts();
    void sums_data();
    void sums();
    void periods();
    void scales_data();
    void scales();
    void requestIsTheAwardReadWithOtherValues_data();
    void requestIsTheAwardReadWithOtherValues();
    void readStaysInStep_data();
    void readStaysInStep();
    void madeNotes_data();
    void madeNotes();
};

void TestReportLogic::amounts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("fen"); // -1: not a number
    QTest::newRow("whole") << "150"_ba << qint64(15000);
    QTest::newRow("half yuan") << "150.5"_ba << qint64(15050);
    QTest::newRow("fen") << "0.07"_ba << qint64(7);
    // Rounding is half up at the third decimal: 10.005 yuan is 1000.5 fen and becomes 1001, while
    // 10.004 becomes 1000.
    QTest::newRow("third decimal rounds up") << "10.005"_ba << qint64(1001);
    QTest::newRow("third decimal rounds down") << "10.004"_ba << qint64(1000);
    // Spaces around the number are ignored, and a leading minus or plus sign is accepted.
    QTest::newRow("spaces around") << " 20 "_ba << qint64(2000);
    QTest::newRow("negative correction") << "-20.25"_ba << qint64(-2025);
    QTest::newRow("plus sign") << "+3"_ba << qint64(300);
    // Every row from here is rejected: empty text, a unit, a dot without digits on both sides, two
    // dots, or fourteen digits.
    QTest::newRow("empty") << ""_ba << qint64(-1);
    QTest::newRow("unit after the number") << "100元"_ba << qint64(-1);
    QTest::newRow("dot without decimals") << "100."_ba << qint64(-1);
    QTest::newRow("no digits before the dot") << ".5"_ba << qint64(-1);
    QTest::newRow("two dots") << "1.2.3"_ba << qint64(-1);
    QTest::newRow("too long to be money") << "12345678901234"_ba << qint64(-1);
}

void TestReportLogic::amounts()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, fen);
    QCOMPARE(awards::amountInFen(text).value_or(-1), fen);
}

void TestReportLogic::fenTexts_data()
{
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << qint64(35000) << u"350"_s;
    // Whole yuan print without decimals, and any fen print with two, so 35050 gives 350.50, not
    // 350.5.
    QTest::newRow("half") << qint64(35050) << u"350.50"_s;
    QTest::newRow("one fen") << qint64(1) << u"0.01"_s;
    QTest::newRow("zero") << qint64(0) << u"0"_s;
    QTest::newRow("negative") << qint64(-2025) << u"-20.25"_s;
}

void TestReportLogic::fenTexts()
{
    QFETCH(qint64, fen);
    QFETCH(QString, text);
    QCOMPARE(awards::fenText(fen), text);
}

void TestReportLogic::sums_data()
{
    QTest::addColumn<QList<Award>>("awards");
    QTest::addColumn<QStringList>("staff");
    QTest::addColumn<QStringList>("posts"); // name=post, from the roster
    QTest::addColumn<QStringList>("levels"); // the columns
    QTest::addColumn<QStringList>("rows");   // in the report's order
    // The 合计 row, written in the same form as a teacher's row with an empty post.
    QTest::addColumn<QString>("totals");
    // Fen per level column, in the order of the levels column.
    QTest::addColumn<QStringList>("levelAmounts");
    // How many amounts could not be read as money.
    QTest::addColumn<qint64>("unreadable");

    // 张三 has 100 + 50 = 150 yuan, 15000 fen, with one award in each level; 李四 has 30000 and comes
    // first. The totals add to 45000, and per level 100 yuan go to the first and 300 + 50 to the
    // second.
    QTest::newRow("largest total first") << QList<Award>{{u"张三"_s, u"教导处主任"_s, u"市级一等奖"_s, u"100"_s},
                                                         {u"李四"_s, u"教研组长"_s, u"区级二等奖"_s, u"300"_s},
                                                         {u"张三"_s, u"教导处主任"_s, u"区级二等奖"_s, u"50"_s}}
                                         << QStringList() << QStringList() << Levels
                                         << QStringList{u"李四|教研组长|1|0,1|30000"_s,
                                                        u"张三|教导处主任|2|1,1|15000"_s}
                                         << u"合计||3|1,2|45000"_s << QStringList{u"10000"_s, u"35000"_s} << qint64(0);
    // Sums are kept in fen, so 150.5 + 0.25 gives 15075, and adding 99.99 gives 25074, with no
    // floating-point drift.
    QTest::newRow("amounts that are not whole numbers add up exactly")
        << QList<Award>{{u"张三"_s, u"教师"_s, u"市级一等奖"_s, u"150.5"_s},
                        {u"张三"_s, u"教师"_s, u"市级一等奖"_s, u"0.25"_s},
                        {u"李四"_s, u"教师"_s, u"市级一等奖"_s, u"99.99"_s}}
        << QStringList() << QStringList() << Levels << QStringList{u"张三|教师|2|2,0|15075"_s, u"李四|教师|1|1,0|9999"_s}
        << u"合计||3|3,0|25074"_s << QStringList{u"25074"_s, u"0"_s} << qint64(0);
    // With equal totals the order follows the pinyin of the names: 陈, 王, 赵.
    QTest::newRow("equal totals in pinyin order of the names")
        << QList<Award>{{u"赵六"_s, u"教师"_s, u"市级一等奖"_s, u"100"_s},
                        {u"王五"_s, u"教师"_s, u"市级一等奖"_s, u"100"_s},
                        {u"陈七"_s, u"教师"_s, u"市级一等奖"_s, u"100"_s}}
        << QStringList() << QStringList() << Levels
        << QStringList{u"陈七|教师|1|1,0|10000"_s, u"王五|教师|1|1,0|10000"_s, u"赵六|教师|1|1,0|10000"_s}
        << u"合计||3|3,0|30000"_s << QStringList{u"30000"_s, u"0"_s} << qint64(0);
    // Staff without awards follow as zero rows, with the roster's post or none when the roster
    // lacks them. 张三 keeps the post from his award, not the roster's 校长.
    QTest::newRow("teachers with no award are listed with the roster's post")
        << QList<Award>{{u"张三"_s, u"教师"_s, u"市级一等奖"_s, u"100"_s}}
        << QStringList{u"李四"_s, u"张三"_s, u"王五"_s} << QStringList{u"李四=教研组长"_s, u"张三=校长"_s} << Levels
        << QStringList{u"张三|教师|1|1,0|10000"_s, u"李四|教研组长|0|0,0|0"_s, u"王五||0|0,0|0"_s}
        << u"合计||1|1,0|10000"_s
        << QStringList{u"10000"_s, u"0"_s} << qint64(0);
    QTest::newRow("no award at all still has a totals row")
        << QList<Award>{} << QStringList{u"李四"_s} << QStringList() << Levels << QStringList{u"李四||0|0,0|0"_s} << u"合计||0|0,0|0"_s
        << QStringList{u"0"_s, u"0"_s} << qint64(0);
    // A level outside Levels is added as a column after them, so the counts and level amounts have
    // three entries.
    QTest::newRow("a level no longer in the table gets its own column")
        << QList<Award>{{u"张三"_s, u"教师"_s, u"省级特等奖"_s, u"500"_s},
                        {u"张三"_s, u"教师"_s, u"市级一等奖"_s, u"100"_s}}
        << QStringList() << QStringList() << Levels + QStringList{u"其他等级"_s} << QStringList{u"张三|教师|2|1,0,1|60000"_s}
        << u"合计||2|1,0,1|60000"_s << QStringList{u"10000"_s, u"0"_s, u"50000"_s} << qint64(0);
    // The empty and non-numeric amounts still count as awards in their level but add 0 fen, and
    // both are counted in unreadableAmounts.
    QTest::newRow("amounts that are not numbers count nothing and are counted")
        << QList<Award>{{u"张三"_s, u"教师"_s, u"市级一等奖"_s, u""_s},
                        {u"张三"_s, u"教师"_s, u"市级一等奖"_s, u"一百"_s},
                        {u"张三"_s, u"教师"_s, u"市级一等奖"_s, u"80"_s}}
        << QStringList() << QStringList() << Levels << QStringList{u"张三|教师|3|3,0|8000"_s} << u"合计||3|3,0|8000"_s
        << QStringList{u"8000"_s, u"0"_s} << qint64(2);
    // When a teacher's awards name different posts, the last one read is shown.
    QTest::newRow("the post of the teacher's last award")
        << QList<Award>{{u"张三"_s, u"教师"_s, u"市级一等奖"_s, u"1"_s},
                        {u"张三"_s, u"教导处主任"_s, u"市级一等奖"_s, u"1"_s}}
        << QStringList() << QStringList() << Levels << QStringList{u"张三|教导处主任|2|2,0|200"_s} << u"合计||2|2,0|200"_s
        << QStringList{u"200"_s, u"0"_s} << qint64(0);
}

void TestReportLogic::sums()
{
    QFETCH(QList<Award>, awards);
    QFETCH(QStringList, staff);
    QFETCH(QStringList, posts);
    QFETCH(QStringList, levels);
    QFETCH(QStringList, rows);
    QFETCH(QString, totals);
    QFETCH(QStringList, levelAmounts);
    QFETCH(qint64, unreadable);

    QHash<QString, QString> roster;
    // Splits at the first '=': the name comes before it and the post is everything after.
    for (const QString &pair : posts)
        roster.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    // Levels is always the table passed in. The expected levels column is what sumAwards reports
    // back, with any added columns.
    const awards::ReportSums sums = awards::sumAwards(replyFields(awards), Levels, staff, roster);
    QCOMPARE(sums.levels, levels);
    QStringList got;
    for (const awards::TeacherSum &sum : sums.teachers)
        got.append(rowText(sum));
    QCOMPARE(got, rows);
    QCOMPARE(rowText(sums.totals), totals);
    QStringList amounts;
    for (const qint64 fen : sums.levelAmountsFen)
        amounts.append(QString::number(fen));
    QCOMPARE(amounts, levelAmounts);
    QCOMPARE(sums.unreadableAmounts, unreadable);
}

void TestReportLogic::scales_data()
{
    QTest::addColumn<double>("least");
    QTest::addColumn<QStringList>("ticks");
    QTest::newRow("nothing yet: one yuan") << 0.0 << QStringList{u"0"_s, u"0.25"_s, u"0.5"_s, u"0.75"_s, u"1"_s};
    QTest::newRow("under a yuan") << 0.345 << QStringList{u"0"_s, u"0.25"_s, u"0.5"_s, u"0.75"_s, u"1"_s};
    QTest::newRow("a few yuan") << 9.2 << QStringList{u"0"_s, u"2.5"_s, u"5"_s, u"7.5"_s, u"10"_s};
    QTest::newRow("exactly the top") << 1000.0 << QStringList{u"0"_s, u"250"_s, u"500"_s, u"750"_s, u"1000"_s};
    QTest::newRow("just past a top") << 1000.5 << QStringList{u"0"_s, u"300"_s, u"600"_s, u"900"_s, u"1200"_s};
    QTest::newRow("up to the next power of ten") << 390.0
                                                 << QStringList{u"0"_s, u"100"_s, u"200"_s, u"300"_s, u"400"_s};
    QTest::newRow("steps of six") << 2100.0 << QStringList{u"0"_s, u"600"_s, u"1200"_s, u"1800"_s, u"2400"_s};
    QTest::newRow("a teacher's total")
        << 17963.075 << QStringList{u"0"_s, u"5000"_s, u"10000"_s, u"15000"_s, u"20000"_s};
    QTest::newRow("a school's level total")
        << 4005897.0 << QStringList{u"0"_s, u"1500000"_s, u"3000000"_s, u"4500000"_s, u"6000000"_s};
}

// Round steps from 0, the smallest that reach the amount, which stays over two thirds of the top.
void TestReportLogic::scales()
{
    QFETCH(double, least);
    QFETCH(QStringList, ticks);
    const awards::AmountScale scale = awards::amountScale(least);
    QStringList written;
    // Writes the labels from tick 0 to AmountSteps, and each row lists five of them.
    for (int tick = 0; tick <= awards::AmountSteps; ++tick)
        written.append(awards::tickText(scale, tick));
    QCOMPARE(written, ticks);
    // An amount of zero still gets a one-yuan scale, so the bound is checked against at least 1.
    const double shown = std::max(least, 1.0);
    // Example: 1000.5 gets a top of 1200, which lies between 1000.5 and 1500.75; 2100 gets 2400,
    // between 2100 and 3150.
    QVERIFY(scale.top() >= shown && scale.top() <= shown * 1.5);
}

void TestReportLogic::periods()
{
    QStringList labels;
    // From 2017B the list covers the school year 2017 and the two before it, each as semester A,
    // then semester B, then the whole year.
    for (const awards::ReportPeriod &period : awards::reportPeriods(u"2017B"_s))
        labels.append(awards::periodLabel(period));
    QCOMPARE(labels, (QStringList{u"2017A　2017学年第一学期"_s, u"2017B　2017学年第二学期"_s, u"2017学年　全年"_s,
                                  u"2016A　2016学年第一学期"_s, u"2016B　2016学年第二学期"_s, u"2016学年　全年"_s,
                                  u"2015A　2015学年第一学期"_s, u"2015B　2015学年第二学期"_s, u"2015学年　全年"_s}));
    // A semester heading gives its half of the year, with the code in brackets; a whole-year
    // period is headed just 全年, without its code.
    QCOMPARE(awards::semesterHeading({u"2017B"_s, false}), u"第二学期（2017B）"_s);
    QCOMPARE(awards::semesterHeading({u"2017"_s, true}), u"全年"_s);
}

void TestReportLogic::requestIsTheAwardReadWithOtherValues_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("wholeYear");
    QTest::addColumn<QString>("request");
    const QString start = u"查询奖励全表@@绩效考核表@@@@@@select * from 绩效考核表"_s;
    const QString rest = u" and 姓名<>'非全部录入者' and 姓名<>'非全部教师' order by id asc"_s;
    // A semester matches 年度 exactly, while a school year matches any 年度 that contains the year,
    // such as 2016A and 2016B.
    QTest::newRow("semester") << u"2017A"_s << false << start + u" where 年度='2017A'"_s + rest;
    QTest::newRow("school year") << u"2016"_s << true << start + u" where 年度 like '%2016%'"_s + rest;
}

void TestReportLogic::requestIsTheAwardReadWithOtherValues()
{
    QFETCH(QString, code);
    QFETCH(bool, wholeYear);
    QFETCH(QString, request);
    // Whatever the award page's search holds, the report reads every author and every teacher.
    QCOMPARE(awards::reportSelectRequest({code, wholeYear}), request);
}

namespace {

QByteArray categoriesReply()
{
    // Used as the reply that opens and closes each read in readStaysInStep.
    return gbk::encode(u"校长AA语文组AA无AA国家级一等奖AA800AA"_s);
}

QByteArray awardsReply(const QString &name)
{
    // Eight $$-separated fields, one award row, so a read that holds it reports 8 fields.
    return gbk::encode(u"1$$%1$$教师$$优质课$$国家级一等奖$$800$$2017A$$王丽华$$"_s.arg(name));
}

QByteArray rosterReply(const QString &name, const QString &post)
{
    // Nine ◆◆-separated fields; the second and third give the name and post that the read reports.
    return gbk::encode(u"1◆◆%1◆◆%2◆◆语文组◆◆无◆◆2017A◆◆王丽华◆◆无◆◆◆◆"_s.arg(name, post));
}

} // namespace

void TestReportLogic::readStaysInStep_data()
{
    QTest::addColumn<QList<QByteArray>>("replies"); // to the first read
    QTest::addColumn<QString>("outcome");            // of the first read, whose replies reach no page

    const QByteArray fence = categoriesReply();
    const QByteArray refused = gbk::encode(u"操作被拒绝：查询失败"_s);
    // The categories reply brackets the read, the awards reply adds 8 fields and the roster reply
    // adds one name=post pair.
    QTest::newRow("awards and roster") << QList<QByteArray>{fence, awardsReply(u"张三"_s),
                                                            rosterReply(u"李四"_s, u"教研组长"_s), fence}
                                       << u"arrived 8 李四=教研组长"_s;
    // With no award reply the read still arrives, with 0 fields and the roster's posts.
    QTest::newRow("no award in the period")
        << QList<QByteArray>{fence, rosterReply(u"李四"_s, u"教研组长"_s), fence} << u"arrived 0 李四=教研组长"_s;
    // A refusal in the awards' place fails the read with the refusal's text, even though the
    // roster reply still follows.
    QTest::newRow("award query refused") << QList<QByteArray>{fence, refused, rosterReply(u"李四"_s, u"校长"_s), fence}
                                         << u"failed 操作被拒绝：查询失败"_s;
    // The last fence failed: answered with a refusal, it still closes the read.
    QTest::newRow("last fence refused") << QList<QByteArray>{fence, awardsReply(u"张三"_s),
                                                             rosterReply(u"李四"_s, u"校长"_s), refused}
                                        << u"arrived 8 李四=校长"_s;
}

// Whatever the first read's answers, a second read started after it gets its own.
void TestReportLogic::readStaysInStep()
{
    QFETCH(QList<QByteArray>, replies);
    QFETCH(QString, outcome);
    QStringList sent;
    // The sender records each request and reports success, so start() can succeed without a
    // server.
    ReportRead read([&sent](const QString &request) {
        sent.append(request);
        return true;
    });
    QStringList outcomes;
    connect(&read, &ReportRead::arrived, this,
            [&](const QList<QByteArray> &fields, const QStringList &, const ReportRead::Posts &posts) {
                QStringList pairs;
                for (auto it = posts.begin(); it != posts.end(); ++it)
                    pairs.append(it.key() + u'=' + it.value());
                outcomes.append(u"arrived %1 %2"_s.arg(fields.size()).arg(pairs.join(u',')));
            });
    connect(&read, &ReportRead::failed, this, [&](const QString &reason) { outcomes.append(u"failed "_s + reason); });

    // Starting sends four requests, and the third must be the roster request for the same period.
    QVERIFY(read.start({u"2017A"_s, false}));
    QCOMPARE(sent.size(), 4);
    QCOMPARE(sent[2], awards::reportRosterRequest({u"2017A"_s, false}));
    for (const QByteArray &reply : replies)
        QVERIFY(read.take(reply));
    QCOMPARE(outcomes, QStringList{outcome});

    // A second read on the same object gets only its own replies: with no roster reply it arrives
    // with 8 fields and no posts.
    QVERIFY(read.start({u"2017A"_s, false}));
    for (const QByteArray &reply : {categoriesReply(), awardsReply(u"王五"_s), categoriesReply()})
        QVERIFY(read.take(reply));
    QCOMPARE(outcomes.size(), 2);
    QCOMPARE(outcomes[1], u"arrived 8 "_s);
    // A reply after both reads belongs to a page.
    QVERIFY(!read.take(awardsReply(u"赵六"_s)));
}

void TestReportLogic::madeNotes_data()
{
    QTest::addColumn<QDateTime>("made");
    QTest::addColumn<bool>("outOfDate");
    QTest::addColumn<QString>("note");
    const QDateTime morning(QDate(2018, 1, 20), QTime(8, 5, 59));
    // An invalid time gives no note, even when it is marked out of date.
    QTest::newRow("no figures yet") << QDateTime() << true << QString();
    // Seconds are dropped, not rounded, so 8:05:59 prints as 8:05; the hour, month and day have no
    // leading zero.
    QTest::newRow("just read") << morning << false << u"统计时间：2018年1月20日 8:05"_s;
    QTest::newRow("awards written since")
        << morning << true << u"统计时间：2018年1月20日 8:05（此后奖励有改动，请重新生成汇总）"_s;
    QTest::newRow("afternoon, two-digit month")
        << QDateTime(QDate(2017, 12, 1), QTime(16, 30)) << false << u"统计时间：2017年12月1日 16:30"_s;
}

void TestReportLogic::madeNotes()
{
    QFETCH(QDateTime, made);
    QFETCH(bool, outOfDate);
    // QTEST compares the result against the row's note column by name.
    QTEST(awards::madeNote(made, outOfDate), "note");
}

QTEST_GUILESS_MAIN(TestReportLogic)
#include "tst_reportlogic.moc"
