/*
 * Checks the parsers in the roster namespace on GBK replies built in place. Roster rows are split
 * by ◆◆, nine fields to a line, and work categories by AA, five cells to a row. Amounts are read
 * from leading digits, and name lists are split by ##, with and without the no-post heading. Each
 * parser gets bytes and its result is compared by value, covering partial rows, empty fields and
 * bytes that only look like separators.
 */
#include "rosterreplies.h"

#include "gbk.h"

#include <QTest>

using namespace Qt::StringLiterals;
using roster::RosterLine;

class TestRosterReplies final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rosterRows_data();
    void rosterRows();
    void rosterValuesInOrder();
    void workCategories();
    void amountValue_data();
    void amountValue();
    void nameList_data();
    void nameList();
    void noPostNames_data();
    void noPostNames();
};

namespace {

// Builds fieldCount fields, 值0◆◆值1◆◆ and so on, each ended by ◆◆, with no line structure of its
// own.
QByteArray rosterReply(int fieldCount)
{
    QString text;
    for (int field = 0; field < fieldCount; ++field)
        text += u"值%1◆◆"_s.arg(field);
    return gbk::encode(text);
}

} // namespace

void TestRosterReplies::rosterRows_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("lines");

    // Nine fields make a line: 18 give two, 17 leave the second line short so it is dropped, and 8
    // give none.
    QTest::newRow("two rows") << rosterReply(18) << 2;
    QTest::newRow("incomplete second row dropped") << rosterReply(17) << 1;
    QTest::newRow("fewer than nine fields") << rosterReply(8) << 0;
    QTest::newRow("empty reply") << QByteArray() << 0;
}

void TestRosterReplies::rosterRows()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, lines);
    QCOMPARE(roster::parseRosterReply(reply).size(), lines);
}

void TestRosterReplies::rosterValuesInOrder()
{
    // The fifth and ninth fields of the first line are empty and must stay as empty strings in
    // their places.
    const QByteArray reply = gbk::encode(u"7◆◆张三◆◆教导处主任◆◆数学组◆◆◆◆2017A◆◆王五◆◆有◆◆◆◆"
                                         u"8◆◆李四◆◆非职务教师◆◆综合组◆◆无◆◆2017A◆◆王五◆◆无◆◆◆◆");
    const QList<RosterLine> lines = roster::parseRosterReply(reply);
    QCOMPARE(lines.size(), 2);
    const RosterLine first{u"7"_s,     u"张三"_s, u"教导处主任"_s, u"数学组"_s, QString(),
                           u"2017A"_s, u"王五"_s, u"有"_s,         QString()};
    QCOMPARE(lines[0], first);
    QCOMPARE(lines[1][1], u"李四"_s);
    QCOMPARE(lines[1][4], u"无"_s);
}

void TestRosterReplies::workCategories()
{
    // Rows (a, -, c, -, -) and (-, g, -, 一等奖, 300), as 工作类别表 sends them.
    const QStringList values{u"a"_s, {}, u"c"_s, {}, {}, {}, u"g"_s, {}, u"一等奖"_s, u"300"_s};
    const QByteArray reply = gbk::encode(values.join(u"AA"_s) + u"AA"_s);
    const roster::WorkCategories categories = roster::parseWorkCategories(reply);
    // Each row's cells go to their own lists: posts from the first cell, groups from the second,
    // duties from the third, and a level from the fourth and fifth. Empty cells add nothing.
    QCOMPARE(categories.rowCount, 2);
    QCOMPARE(categories.posts, QStringList{u"a"_s});
    QCOMPARE(categories.groups, QStringList{u"g"_s});
    QCOMPARE(categories.duties, QStringList{u"c"_s});
    QCOMPARE(categories.levels.size(), 1);
    QCOMPARE(categories.levels[0].name, u"一等奖"_s);
    QCOMPARE(categories.levels[0].amount, 300);

    // Four fields do not fill a five-cell row, so no row is counted.
    const roster::WorkCategories partial = roster::parseWorkCategories(gbk::encode(u"aAAbAAcAAdAA"_s));
    QCOMPARE(partial.rowCount, 0);
}

void TestRosterReplies::amountValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("digits") << u"300"_s << 300;
    // Only leading digits count, so text that comes first gives 0.
    QTest::newRow("digits then text") << u"150元"_s << 150;
    QTest::newRow("no leading digit") << u"元150"_s << 0;
    QTest::newRow("empty") << QString() << 0;
    // Nine digits still fit in an int.
    QTest::newRow("nine digits") << u"999999999"_s << 999999999;
}

void TestRosterReplies::amountValue()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(roster::amountValue(text), value);
}

void TestRosterReplies::nameList_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("two names") << gbk::encode(u"张三##李四##") << QStringList{u"张三"_s, u"李四"_s};
    // 丂 is 81 40: its trail byte is "@", and "#" trails never start a separator either.
    QTest::newRow("trail bytes are not separators") << gbk::encode(u"丂##") << QStringList{u"丂"_s};
}

void TestRosterReplies::nameList()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, names);
    QCOMPARE(roster::parseNameList(reply), names);
}

void TestRosterReplies::noPostNames_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("names");

    // Names follow the ####非职务名单## heading; a reply without it is not a no-post list and gives
    // nothing.
    QTest::newRow("two names") << gbk::encode(u"####非职务名单##李四##王五##") << QStringList{u"李四"_s, u"王五"_s};
    QTest::newRow("none") << gbk::encode(u"####非职务名单##") << QStringList{};
    QTest::newRow("a names reply is not one") << gbk::encode(u"李四##王五##") << QStringList{};
}

void TestRosterReplies::noPostNames()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, names);
    QCOMPARE(roster::parseNoPostNames(reply), names);
}

QTEST_GUILESS_MAIN(TestRosterReplies)
#include "tst_rosterreplies.moc"
