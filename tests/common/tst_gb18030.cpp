/*
 * Checks the GB18030 converter both ways on a table of characters and their bytes. It then checks
 * that decode gives std::nullopt for byte sequences that are no code, and that encode gives
 * std::nullopt for text holding half of a surrogate pair. Each `_data` slot fills a QTest table,
 * and the matching slot runs once per row, fetching the columns by the names given in addColumn.
 */
#include "gb18030.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The settings files' GB18030: every character has a code; what is not a code is refused.
class TestGb18030 final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codes_data();
    void codes();
    void invalidBytes_data();
    void invalidBytes();
    void loneSurrogates_data();
    void loneSurrogates();
};

void TestGb18030::codes_data()
{
    // Rows span the one-, two- and four-byte forms, from the first four-byte code up to the last
    // code point. They include U+1E3F and U+E7C7, whose expected bytes differ from what TestGbk
    // expects for the same characters.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ASCII") << u"a@1"_s << QByteArray("a@1");
    QTest::newRow("Chinese") << u"张三"_s << QByteArray("\xD5\xC5\xC8\xFD");
    QTest::newRow("euro sign") << u"\u20AC"_s << QByteArray("\xA2\xE3");
    QTest::newRow("two bytes where GBK has a private character") << u"\u1E3F"_s << QByteArray("\xA8\xBC");
    QTest::newRow("that private character in four") << u"\uE7C7"_s << QByteArray("\x81\x35\xF4\x37");
    QTest::newRow("first four-byte code") << u"\u0080"_s << QByteArray("\x81\x30\x81\x30");
    QTest::newRow("no-break space") << u"\u00A0"_s << QByteArray("\x81\x30\x84\x32");
    QTest::newRow("katakana middle dot") << u"\u30FB"_s << QByteArray("\x81\x39\xA7\x39");
    QTest::newRow("replacement character") << u"\uFFFD"_s << QByteArray("\x84\x31\xA4\x37");
    QTest::newRow("last of the basic plane") << u"\uFFFF"_s << QByteArray("\x84\x31\xA4\x39");
    QTest::newRow("first above the basic plane") << u"\U00010000"_s << QByteArray("\x90\x30\x81\x30");
    // ASCII comes before the four-byte code, so the expected bytes also check that the one-byte
    // and four-byte forms follow each other with nothing in between.
    QTest::newRow("emoji") << u"a\U0001F600"_s << QByteArray("a\x94\x39\xFC\x36");
    QTest::newRow("last code point") << u"\U0010FFFF"_s << QByteArray("\xE3\x32\x9A\x35");
}

void TestGb18030::codes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // Every row runs in both directions, so each pair must round-trip. Comparing the optional with
    // a plain value holds only when it holds a value equal to it.
    QCOMPARE(gb18030::encode(text), bytes);
    QCOMPARE(gb18030::decode(bytes), text);
}

void TestGb18030::invalidBytes_data()
{
    // Rows name the ways a sequence fails: a byte that cannot lead, a lead with no trail, a trail
    // out of range, a four-byte code cut short or with a bad byte, and four-byte forms in the gaps
    // between assigned ranges or past the last code point.
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("0x80") << QByteArray("a\x80");
    QTest::newRow("0xFF") << QByteArray("\xFF\x40");
    QTest::newRow("lead byte at the end") << QByteArray("a\x81");
    QTest::newRow("trail byte 0x7F") << QByteArray("\x81\x7F");
    QTest::newRow("lead byte before a space") << QByteArray("\x81\x20");
    QTest::newRow("four-byte code cut short") << QByteArray("\x81\x30\x81");
    QTest::newRow("four-byte code with a bad third byte") << QByteArray("\x81\x30\x20\x30");
    QTest::newRow("four-byte code with a bad last byte") << QByteArray("\x81\x30\x81\x41");
    QTest::newRow("after the basic plane's codes") << QByteArray("\x84\x31\xA5\x30");
    QTest::newRow("before the codes above the plane") << QByteArray("\x8F\x39\xFE\x39");
    QTest::newRow("after the last code point") << QByteArray("\xE3\x32\x9A\x36");
    QTest::newRow("last four-byte form") << QByteArray("\xFE\x39\xFE\x39");
}

void TestGb18030::invalidBytes()
{
    QFETCH(QByteArray, bytes);
    // A single bad code rejects the whole input; no partial text is expected.
    QCOMPARE(gb18030::decode(bytes), std::nullopt);
}

void TestGb18030::loneSurrogates_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("high at the end") << u"目录\xD83D"_s;
    // The literal is split because a hex escape swallows every following hex digit, so "\xD83Da"
    // would read as one larger escape.
    QTest::newRow("high before a letter") << u"\xD83D"
                                             u"a"_s;
    QTest::newRow("low alone") << u"\xDE00"_s;
    QTest::newRow("low before high") << u"\xDE00\xD83D"_s;
}

void TestGb18030::loneSurrogates()
{
    QFETCH(QString, text);
    // Encoding refuses the whole text rather than writing a replacement for the lone half.
    QCOMPARE(gb18030::encode(text), std::nullopt);
}

QTEST_GUILESS_MAIN(TestGb18030)
#include "tst_gb18030.moc"
