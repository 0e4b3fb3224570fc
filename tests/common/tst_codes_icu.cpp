/*
 * Checks the gbk and gb18030 functions against Qt's ICU-backed converters, code by code in both
 * directions. The icu wrappers give ICU the same shape as the tables: an optional that is empty on
 * any error, and a lenient form that keeps whatever ICU puts in place of bad bytes. fourBytes and
 * everyUnitAbove build the inputs: four-byte forms counted from a single index, and texts of every
 * code point. initTestCase runs before the other slots and stops the run when the converters are
 * absent.
 */
#include "gb18030.h"
#include "gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

// The generated tables against the converters they were generated from (Qt with ICU, which only
// the build machine has): every code both ways, and what each does with bytes that are no code.
namespace icu {

// A fresh converter for every call: one that met an error may keep it.
QByteArray gbkEncode(QStringView text)
{
    // Without the Stateless flag or an error check, unmappable units come out as ICU replaces
    // them, and the tests compare those bytes as they are.
    return QStringEncoder("GBK").encode(text);
}

std::optional<QString> strictDecode(const char *codec, QByteArrayView bytes)
{
    // Stateless makes an incomplete sequence at the end an error, instead of holding it back for a
    // later call.
    QStringDecoder decoder(codec, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The wire refuses the single bytes 0x80 and 0xFF that ICU reads: they would go back out as half
// a character.
std::optional<QString> gbkDecode(QByteArrayView bytes)
{
    // Bytes below 0x80 stand alone; any other byte is read with the next one as a pair, and at
    // skips the trail. A lead that is the last byte gets trail 0, and 0 < 0x40 refuses it.
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80)
            continue;
        const auto trail = at + 1 < bytes.size() ? static_cast<unsigned char>(bytes[at + 1]) : 0;
        if (lead == 0x80 || lead == 0xFF || trail < 0x40 || trail == 0x7F || trail == 0xFF)
            return std::nullopt;
        ++at;
    }
    std::optional<QString> text = strictDecode("GBK", bytes);
    // ICU can turn some pairs into U+FFFD without raising an error; those pairs also count as no
    // code.
    if (text && text->contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return text;
}

QString gbkDecodeLenient(QByteArrayView bytes)
{
    return QStringDecoder("GBK").decode(bytes);
}

// A text is whole only if ICU encodes it without error and the table decodes those bytes back to
// the same text. A nullopt from gbk::decode never equals the text.
bool gbkIsWhole(QStringView text)
{
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError() && gbk::decode(bytes) == text;
}

std::optional<QByteArray> gb18030Encode(QStringView text)
{
    // Stateless makes a lone surrogate at the end of the text an error rather than pending state.
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

} // namespace icu

namespace {

QByteArray fourBytes(int linear)
{
    // Digits run 0x81..0xFE, 0x30..0x39, 0x81..0xFE, 0x30..0x39, so 12600 = 10*126*10 and 1260 =
    // 126*10. Linear 0 gives 81 30 81 30, 12599 gives 81 39 FE 39, and 12600 gives 82 30 81 30.
    const char bytes[4] = {char(0x81 + linear / 12600), char(0x30 + linear / 1260 % 10), char(0x81 + linear / 10 % 126),
                           char(0x30 + linear % 10)};
    return QByteArray(bytes, 4);
}

QString everyUnitAbove(char32_t from, char32_t to)
{
    QString text;
    for (char32_t c = from; c <= to; ++c) {
        // The surrogate range is skipped so the text holds no lone halves; fromUcs4 writes code
        // points above 0xFFFF as pairs.
        if (c < 0xD800 || c > 0xDFFF)
            text += QChar::fromUcs4(c);
    }
    return text;
}

} // namespace

class TestCodesIcu final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void gbkEveryTwoBytes();
    void gbkSingleBytes();
    void gbkEveryUnit();
    void gbkWholeTexts();
    void gb18030EveryTwoByteCode();
    void gb18030EveryFourByteCodeOfTheBasicPlane();
    void gb18030OtherFourByteForms();
    void gb18030EveryUnit();
    void gb18030AboveTheBasicPlane();
};

void TestCodesIcu::initTestCase()
{
    // isValid is false when the codec name is unknown, so without ICU every later comparison would
    // be meaningless.
    QVERIFY2(QStringDecoder("GBK").isValid() && QStringDecoder("GB18030").isValid(), "this Qt converts without ICU");
}

// Every lead byte with every second byte: codes, and the pairs that are none.
void TestCodesIcu::gbkEveryTwoBytes()
{
    int accepted = 0;
    // Every lead 0x81..0xFE is tried with all 256 second bytes, including the pairs that are not
    // codes.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int second = 0; second <= 0xFF; ++second) {
            const char pair[2] = {char(lead), char(second)};
            const QByteArrayView bytes(pair, 2);
            const std::optional<QString> text = gbk::decode(bytes);
            // Both sides must refuse the same pairs, and the lenient results must match in what
            // replaces them.
            QCOMPARE(text, icu::gbkDecode(bytes));
            QCOMPARE(gbk::decodeLenient(bytes), icu::gbkDecodeLenient(bytes));
            if (!text)
                continue;
            ++accepted;
            // Each accepted pair must encode back to the same two bytes, both through the table
            // and through ICU.
            QCOMPARE(gbk::encode(*text), bytes);
            QCOMPARE(icu::gbkEncode(*text), bytes);
        }
    }
    // 126 leads times 190 trails (0x40..0xFE without 0x7F) is 23940: every such pair must be a
    // code.
    QCOMPARE(accepted, 126 * 190);
}

void TestCodesIcu::gbkSingleBytes()
{
    for (int byte = 0; byte <= 0xFF; ++byte) {
        const char single = char(byte);
        // Followed by 'a', a lead byte forms a pair, because 0x61 is a valid trail; alone it is
        // incomplete.
        for (const QByteArray &bytes : {QByteArray(&single, 1), QByteArray(&single, 1) + "a"}) {
            QCOMPARE(gbk::decode(bytes), icu::gbkDecode(bytes));
            QCOMPARE(gbk::decodeLenient(bytes), icu::gbkDecodeLenient(bytes));
        }
    }
}

// Every unit alone, before a letter and before each kind of surrogate, as ICU writes it.
void TestCodesIcu::gbkEveryUnit()
{
    for (int unit = 0; unit <= 0xFFFF; ++unit) {
        const QChar c{char16_t(unit)};
        for (const QString &text :
             {QString(c), QString(c) + u'a', QString(c) + QChar(0xDC00), QString(c) + QChar(0xD800)}) {
            QCOMPARE(gbk::encode(text), icu::gbkEncode(text));
            QCOMPARE(gbk::isWhole(text), icu::gbkIsWhole(text));
        }
    }
}

void TestCodesIcu::gbkWholeTexts()
{
    // All code points in one text, including those above 0xFFFF as pairs, encoded leniently and
    // decoded back.
    const QString text = everyUnitAbove(0, 0x10FFFF);
    const QByteArray bytes = gbk::encode(text);
    QCOMPARE(bytes, icu::gbkEncode(text));
    QCOMPARE(gbk::decodeLenient(bytes), icu::gbkDecodeLenient(bytes));
}

void TestCodesIcu::gb18030EveryTwoByteCode()
{
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int second = 0; second <= 0xFF; ++second) {
            const char pair[2] = {char(lead), char(second)};
            const QByteArrayView bytes(pair, 2);
            const std::optional<QString> text = gb18030::decode(bytes);
            QCOMPARE(text, icu::strictDecode("GB18030", bytes));
            // Unlike GBK there is no count here; only pairs that decode must encode back.
            if (text)
                QCOMPARE(gb18030::encode(*text), bytes);
        }
    }
}

void TestCodesIcu::gb18030EveryFourByteCodeOfTheBasicPlane()
{
    // The 39420 forms from 81 30 81 30 to 84 31 A4 39; every one must decode and encode back.
    for (int linear = 0; linear < 39420; ++linear) {
        const QByteArray bytes = fourBytes(linear);
        const std::optional<QString> text = gb18030::decode(bytes);
        QCOMPARE(text, icu::strictDecode("GB18030", bytes));
        QVERIFY(text);
        QCOMPARE(gb18030::encode(*text), bytes);
    }
}

// The rest of the four-byte forms, a sample of them: codes above the basic plane, and none.
void TestCodesIcu::gb18030OtherFourByteForms()
{
    // Every 97th form up to 126*10*126*10, the last index fourBytes can write, with lead 0xFE.
    // These forms are only compared with ICU and need not decode.
    for (int linear = 39420; linear < 126 * 10 * 126 * 10; linear += 97) {
        const QByteArray bytes = fourBytes(linear);
        QCOMPARE(gb18030::decode(bytes), icu::strictDecode("GB18030", bytes));
    }
}

void TestCodesIcu::gb18030EveryUnit()
{
    for (int unit = 0; unit <= 0xFFFF; ++unit) {
        const char16_t u = char16_t(unit);
        // A lone surrogate must be refused by the table; ICU is not asked.
        if (QChar::isSurrogate(u))
            QCOMPARE(gb18030::encode(QStringView(&u, 1)), std::nullopt);
        else
            QCOMPARE(gb18030::encode(QStringView(&u, 1)), icu::gb18030Encode(QStringView(&u, 1)));
    }
}

void TestCodesIcu::gb18030AboveTheBasicPlane()
{
    const QString text = everyUnitAbove(0x10000, 0x10FFFF);
    const std::optional<QByteArray> bytes = gb18030::encode(text);
    QCOMPARE(bytes, icu::gb18030Encode(text));
    // Every code point above 0xFFFF must encode, and ICU must read those bytes as the table does.
    QVERIFY(bytes);
    QCOMPARE(gb18030::decode(*bytes), icu::strictDecode("GB18030", *bytes));
}

QTEST_GUILESS_MAIN(TestCodesIcu)
#include "tst_codes_icu.moc"
