/*
 * Checks pinyinInitials, which turns GBK bytes or text into the lowercase initials of its Chinese
 * characters, one letter for each character that has one. Bytes are read in fixed pairs from the
 * start. Single-byte letters and characters outside GB2312 therefore give nothing, and one leading
 * ASCII byte shifts every later pair.
 */
#include "pinyin.h"

#include "gbk.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPinyin final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initials_data();
    void initials();
    void everyGb2312CharacterHasAnInitial();
};

void TestPinyin::initials_data()
{
    QTest::addColumn<QByteArray>("gbk");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two-character name") << gbk::encode(u"张三") << u"zs"_s;
    QTest::newRow("syllable without initial") << gbk::encode(u"安") << u"a"_s;
    QTest::newRow("level-two character") << gbk::encode(u"亍") << u"c"_s;
    QTest::newRow("letters only") << gbk::encode(u"abc") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
    // "a张三" pairs as (61 D5) (C5 C8) (FD): C5 C8 is 湃, so the initials are other letters.
    QTest::newRow("leading ASCII byte shifts the pairs") << gbk::encode(u"a张三") << u"p"_s;
    // With one ASCII byte in front, 安 is split across pairs that give no initial, so the result is
    // empty.
    QTest::newRow("shifted pairs giving nothing") << gbk::encode(u"a安") << QString();
    // Two ASCII bytes form one pair of their own, so 张三 lands on its own pairs again.
    QTest::newRow("two leading ASCII bytes keep the pairs") << gbk::encode(u"ab张三") << u"zs"_s;
    QTest::newRow("lone last byte adds nothing") << gbk::encode(u"张三").append('x') << u"zs"_s;
    QTest::newRow("lone last lead byte") << QByteArray("\xd5") << QString();
    // GBK characters outside GB2312: 丂 (lead 81) and 瑷 (trail below A1).
    QTest::newRow("GBK character outside GB2312") << gbk::encode(u"丂张") << u"z"_s;
    QTest::newRow("full-width symbol") << gbk::encode(u"！张") << u"z"_s;
}

void TestPinyin::initials()
{
    QFETCH(QByteArray, gbk);
    QFETCH(QString, expected);
    QCOMPARE(pinyinInitials(gbk), expected);
    // When the bytes decode, the QString overload must give the same initials; bytes that don't
    // decode test only the byte overload.
    if (const auto text = gbk::decode(gbk))
        QCOMPARE(pinyinInitials(*text), expected);
}

void TestPinyin::everyGb2312CharacterHasAnInitial()
{
    int withInitial = 0;
    // Walks lead bytes B0 to F7 and trail bytes A1 to FE, 72 × 94 = 6768 positions. Exactly 6763
    // of them must give one letter from a to z, and the rest must give nothing.
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            const QString initial = pinyinInitials(QByteArrayView(pair, 2));
            if (initial.isEmpty())
                continue;
            QVERIFY2(initial.size() == 1 && initial.front() >= u'a' && initial.front() <= u'z', qPrintable(initial));
            ++withInitial;
        }
    }
    QCOMPARE(withInitial, 6763);
}

QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
