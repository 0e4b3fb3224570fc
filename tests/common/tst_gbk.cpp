/*
 * Pins down four conversions of the wire's GBK: encode and encodeInto, which turn text into bytes;
 * decode, which gives std::nullopt on anything that is not whole GBK; decodeLenient, which never
 * fails; and isWhole. encode and encodeInto drop or replace what GBK lacks, and decodeLenient
 * reads stray bytes again on their own. The tables show where this GBK parts from GB18030: single
 * bytes 0x80 and 0xFF, no four-byte codes, and private-area characters where GB18030 has real
 * ones.
 */
#include "gbk.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The edges of the wire's GBK, as the programs have always converted them: these hold on every
// platform, whatever converters the system has.
class TestGbk final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void decodeLenient_data();
    void decodeLenient();
    void isWhole_data();
    void isWhole();
};

void TestGbk::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ASCII, controls included") << u"a@\t\x7F"_s << QByteArray("a@\t\x7F");
    QTest::newRow("Chinese") << u"张三"_s << QByteArray("\xD5\xC5\xC8\xFD");
    QTest::newRow("trail byte 0x40") << u"丂"_s << QByteArray("\x81\x40");
    QTest::newRow("ideographic space") << u"\u3000"_s << QByteArray("\xA1\xA1");
    QTest::newRow("middle dot") << u"\u00B7"_s << QByteArray("\xA1\xA4");
    QTest::newRow("em dash") << u"\u2014"_s << QByteArray("\xA1\xAA");
    QTest::newRow("private area") << u"\uE5E5"_s << QByteArray("\xA3\xA0");
    // The euro sign and U+F8F5 get the single bytes 0x80 and 0xFF. decode refuses these bytes, and
    // only decodeLenient maps them back.
    QTest::newRow("euro sign, one byte") << u"\u20AC"_s << QByteArray("\x80");
    QTest::newRow("U+F8F5, one byte") << u"\uF8F5"_s << QByteArray("\xFF");
    // A character outside GBK becomes one '?'. A character above the basic plane takes two UTF-16
    // units but still gives only one '?'.
    QTest::newRow("outside GBK") << u"a\u00A0b"_s << QByteArray("a?b");
    QTest::newRow("replacement character") << u"\uFFFD"_s << QByteArray("?");
    QTest::newRow("katakana middle dot") << u"\u30FB"_s << QByteArray("?");
    QTest::newRow("above the basic plane, one ?") << u"a\U0001F600b"_s << QByteArray("a?b");
    // U+FEFF, U+200B and U+E0001 give no bytes at all rather than '?'.
    QTest::newRow("invisible character, nothing") << u"a\uFEFFb\u200B"_s << QByteArray("ab");
    QTest::newRow("invisible above the basic plane, nothing") << u"a\U000E0001b"_s << QByteArray("ab");
    // Split so that "b" is not read as part of the hex escape. A lone surrogate in the middle of
    // the text becomes '?'.
    QTest::newRow("lone high surrogate") << u"a\xD800"
                                            u"b"_s
                                         << QByteArray("a?b");
    QTest::newRow("lone low surrogate") << u"a\xDC00"
                                           u"b"_s
                                        << QByteArray("a?b");
    // A high surrogate as the last unit is dropped. With two at the end, the first is followed by
    // a unit that is not a low surrogate, so it counts as lone and gives '?', while the last is
    // dropped: the result is one '?'.
    QTest::newRow("high surrogate at the end, dropped") << u"a\xD800"_s << QByteArray("a");
    QTest::newRow("two high surrogates at the end") << u"\xD800\xD800"_s << QByteArray("?");
}

void TestGbk::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(gbk::encode(text), bytes);
    // The buffer allows two bytes per UTF-16 unit plus one spare and is filled with '#', so any
    // byte encodeInto did not write stays visible. The returned end pointer gives the length, and
    // the written part must equal encode's result.
    QByteArray buffer(2 * text.size() + 1, '#');
    const char *end = gbk::encodeInto(text, buffer.data());
    QCOMPARE(QByteArrayView(buffer.constData(), end - buffer.constData()), bytes);
}

void TestGbk::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("empty") << QByteArray() << QString() << true;
    QTest::newRow("ASCII") << QByteArray("a@\x01") << u"a@\x01"_s << true;
    QTest::newRow("Chinese") << QByteArray("\xD5\xC5\xC8\xFD") << u"张三"_s << true;
    // The first and last two-byte codes bound the range decode accepts.
    QTest::newRow("first code") << QByteArray("\x81\x40") << u"\u4E02"_s << true;
    QTest::newRow("last code") << QByteArray("\xFE\xFE") << u"\uE4C5"_s << true;
    QTest::newRow("user-defined area") << QByteArray("\xAA\xA1") << u"\uE000"_s << true;
    // A8BC decodes to a private-area character here, while GB18030 maps the same bytes to U+1E3F.
    QTest::newRow("private area, unlike GB18030") << QByteArray("\xA8\xBC") << u"\uE7C7"_s << true;
    QTest::newRow("0x80 alone") << QByteArray("\x80") << QString() << false;
    QTest::newRow("0xFF alone") << QByteArray("\xFF") << QString() << false;
    QTest::newRow("lead byte at the end") << QByteArray("a\x81") << QString() << false;
    QTest::newRow("trail byte 0x7F") << QByteArray("\x81\x7F") << QString() << false;
    // Trail bytes below 0x40 are refused, so a GB18030 four-byte code, whose second byte is an
    // ASCII digit, already fails at its first two bytes.
    QTest::newRow("trail byte below 0x40") << QByteArray("\x81\x30") << QString() << false;
    QTest::newRow("GB18030 four-byte code") << QByteArray("\x81\x30\x81\x30") << QString() << false;
}

void TestGbk::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const std::optional<QString> decoded = gbk::decode(bytes);
    QCOMPARE(decoded.has_value(), valid);
    // For rows with valid false, the text column is only filler and is not compared.
    if (valid)
        QCOMPARE(*decoded, text);
}

void TestGbk::decodeLenient_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("valid text") << QByteArray("\xD5\xC5 1") << u"张 1"_s;
    QTest::newRow("0x80 as the euro sign") << QByteArray("a\x80") << u"a\u20AC"_s;
    QTest::newRow("0xFF alone") << QByteArray("\xFF\x40") << u"\uF8F5@"_s;
    // A lead byte with nothing after it is dropped, not replaced.
    QTest::newRow("lead byte at the end, dropped") << QByteArray("a\x81") << u"a"_s;
    // When a lead is followed by a byte that cannot trail, the lead becomes U+FFFD and the second
    // byte is read again on its own. So 81 7F gives U+FFFD then 0x7F, and 81 30 81 30 gives
    // U+FFFD, '0', U+FFFD, '0'.
    QTest::newRow("trail byte 0x7F read again") << QByteArray("\x81\x7F") << u"\uFFFD\x7F"_s;
    QTest::newRow("ASCII after a lead read again") << QByteArray("\x81\x20x") << u"\uFFFD x"_s;
    QTest::newRow("0xFF after a lead read again") << QByteArray("\x81\xFF") << u"\uFFFD\uF8F5"_s;
    QTest::newRow("four-byte code") << QByteArray("\x81\x30\x81\x30") << u"\uFFFD0\uFFFD0"_s;
}

void TestGbk::decodeLenient()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(gbk::decodeLenient(bytes), text);
}

void TestGbk::isWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");

    // The false rows are the texts encode would change: a single byte 0x80 or 0xFF, a '?', a
    // dropped invisible character, or a dropped or replaced surrogate. Private-area characters
    // with a two-byte code still count as whole.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("Chinese and ASCII") << u"张三 2017A"_s << true;
    QTest::newRow("private area") << u"\uE000"_s << true;
    QTest::newRow("euro sign, a single byte") << u"\u20AC"_s << false;
    QTest::newRow("U+F8F5, a single byte") << u"\uF8F5"_s << false;
    QTest::newRow("outside GBK") << u"\u00A0"_s << false;
    QTest::newRow("above the basic plane") << u"\U0001F600"_s << false;
    QTest::newRow("high surrogate at the end") << u"张\xD800"_s << false;
    QTest::newRow("lone low surrogate") << u"\xDC00"_s << false;
    QTest::newRow("invisible character") << u"张\uFEFF"_s << false;
}

void TestGbk::isWhole()
{
    QFETCH(QString, text);
    QFETCH(bool, whole);
    QCOMPARE(gbk::isWhole(text), whole);
}

QTEST_GUILESS_MAIN(TestGbk)
#include "tst_gbk.moc"
