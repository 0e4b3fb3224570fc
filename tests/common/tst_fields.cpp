/*
 * Tests field splitting and marker search on GBK byte text. Separators and markers match only at
 * character boundaries, so a trail byte that equals '@' or 'A' never starts a match. The copying
 * splitter and the view splitter share one data table and must agree. A short check covers GBK
 * round trips and the greeting reply bytes.
 */
#include "fields.h"
#include "gbk.h"
#include "protocol.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds GBK bytes from pieces: QString pieces are encoded, QByteArray pieces kept as bytes.
QByteArray g(const QString &text)
{
    return gbk::encode(text);
}

// A two-byte GBK character whose trail byte is '@' (0x40), and one whose trail byte is 'A'.
const QByteArray TrailAt = QByteArray("\x81\x40", 2);
// 0x41 is 'A', so the trail byte looks like the first letter of a marker.
const QByteArray TrailA = QByteArray("\x81\x41", 2);

} // namespace

class TestFields final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data();
    void split();
    void markers_data();
    void markers();
    void gbkRoundTrip();
};

void TestFields::split_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QList<QByteArray>>("expected");

    const QByteArray at = "@@";
    // Empty text gives no fields at all, not one empty field.
    QTest::newRow("empty text") << QByteArray() << at << QList<QByteArray>{};
    QTest::newRow("no separator") << QByteArray("abc") << at << QList<QByteArray>{"abc"};
    // A trailing separator closes the last field without adding an empty one, so "@@" alone gives
    // just one empty field.
    QTest::newRow("no empty last field") << QByteArray("a@@b@@") << at << QList<QByteArray>{"a", "b"};
    QTest::newRow("empty fields between") << QByteArray("a@@@@b") << at << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("leading separator") << QByteArray("@@a") << at << QList<QByteArray>{"", "a"};
    QTest::newRow("only separator") << QByteArray("@@") << at << QList<QByteArray>{""};
    // Matching goes left to right without overlap: in "a@@@b" the first "@@" starts at index 1,
    // leaving "@b".
    QTest::newRow("no overlap") << QByteArray("a@@@b") << at << QList<QByteArray>{"a", "@b"};
    QTest::newRow("trail byte 0x40 before separator")
        << QByteArray(TrailAt + "@@x") << at << QList<QByteArray>{TrailAt, "x"};
    // In a 81 40 @ b the 0x40 is a trail byte, so the 0x40 '@' pair is no separator and the text
    // stays one field.
    QTest::newRow("trail byte 0x40 never starts a separator")
        << QByteArray("a" + TrailAt + "@b") << at << QList<QByteArray>{"a" + TrailAt + "@b"};
    // The second 'A' begins at the trail byte 0x41, so the single 'A' after it cannot complete
    // "AA".
    QTest::newRow("trail byte 0x41 never starts AA")
        << QByteArray(TrailA + "Ax") << QByteArray("AA") << QList<QByteArray>{TrailA + "Ax"};
    // The empty fields in the middle are kept, and the last field holds the SQL text as it is.
    QTest::newRow("roster request from client 12")
        << g(u"12@@查询名单全表@@教师名单表@@@@@@select * from 教师名单表"_s) << at
        << QList<QByteArray>{"12", g(u"查询名单全表"_s), g(u"教师名单表"_s), "", "", g(u"select * from 教师名单表"_s)};
    // The closing "@@@@" gives one empty field and then a dropped trailing one, so there are nine
    // fields, the last at index 8.
    QTest::newRow("update with empty semester has no field 9")
        << g(u"1@@修改姓名@@教师名单表@@*@@3@@张三@@李四@@update x@@@@"_s) << at
        << QList<QByteArray>{"1", g(u"修改姓名"_s), g(u"教师名单表"_s), "*", "3", g(u"张三"_s), g(u"李四"_s),
                             "update x", ""};
    QTest::newRow("name list") << g(u"张三##李四##"_s) << QByteArray("##")
                               << QList<QByteArray>{g(u"张三"_s), g(u"李四"_s)};
    // The separator is itself made of two-byte GBK characters.
    QTest::newRow("two-byte separator") << g(u"1◆◆张三◆◆"_s) << g(u"◆◆"_s)
                                        << QList<QByteArray>{"1", g(u"张三"_s)};
}

void TestFields::split()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, separator);
    QFETCH(QList<QByteArray>, expected);
    QCOMPARE(fields::splitFields(text, separator), expected);
    QList<QByteArray> viewed;
    // Views are copied out so they can be compared with the same expected list.
    for (const QByteArrayView field : fields::splitFieldViews(text, separator))
        viewed.append(field.toByteArray());
    QCOMPARE(viewed, expected);
}

void TestFields::markers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<bool>("contains");
    QTest::addColumn<bool>("endsWith");

    QTest::newRow("empty text") << QByteArray() << QByteArray("AA") << false << false;
    QTest::newRow("plain end") << QByteArray("xAA") << QByteArray("AA") << true << true;
    QTest::newRow("inside only") << QByteArray("AAx") << QByteArray("AA") << true << false;
    // Bytes 81 41 41: the only "AA" begins at a trail byte, so neither function finds it.
    QTest::newRow("trail byte A is not a marker start")
        << QByteArray(TrailA + "A") << QByteArray("AA") << false << false;
    QTest::newRow("marker after two-byte character")
        << QByteArray(TrailA + "AA") << QByteArray("AA") << true << true;
    // "AA" appears inside a field, but the text ends with "$$", so only contains holds.
    QTest::newRow("award named AA级 in an award reply")
        << g(u"1$$AA级$$"_s) << QByteArray("AA") << true << false;
    // The marker is a GBK suffix, matched on the boundary after the first three characters.
    QTest::newRow("setup accepted") << g(u"王老师系统设置连接中！"_s) << g(u"系统设置连接中！"_s) << true << true;
    QTest::newRow("login success") << g(u"教导处主任用户登录_成功"_s) << g(u"用户登录_成功"_s) << true << true;
    QTest::newRow("marker longer than text") << QByteArray("A") << QByteArray("AA") << false << false;
}

void TestFields::markers()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, marker);
    QFETCH(bool, contains);
    QFETCH(bool, endsWith);
    QCOMPARE(fields::containsMarker(text, marker), contains);
    QCOMPARE(fields::endsWithMarker(text, marker), endsWith);
}

void TestFields::gbkRoundTrip()
{
    const QString text = u"张三◆◆$奖励金额$2017A"_s;
    QCOMPARE(gbk::decode(gbk::encode(text)), std::optional<QString>(text));
    // Eight characters, the fullwidth '！' among them, at two bytes each.
    QCOMPARE(gbk::encode(u"系统设置连接中！"_s).size(), 16);
    QVERIFY(!gbk::decode(QByteArray("\x81", 1)).has_value());
    // 0x20 is below the lowest trail byte 0x40, so the pair is refused.
    QVERIFY(!gbk::decode(QByteArray("\xa1\x20", 2)).has_value());
    QCOMPARE(proto::greetingReply(u"2017A"), g(u"服务器端的年度2017A"_s));
}

QTEST_GUILESS_MAIN(TestFields)
#include "tst_fields.moc"
