#include "gb18030.h"
#include "gbk.h"
#include "pinyin.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// The generated tables as this build uses them, on any platform. With TAVRELO_TEXT_DUMP set to a
// file name, the test also writes every code's conversion there, one line each, so that the
// Windows build's file (written under Wine) can be compared byte for byte with the Linux build's.
namespace {

QByteArray unitsHex(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return "-";
    QByteArray hex;
    for (const QChar c : *text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

QByteArray bytesHex(const std::optional<QByteArray> &bytes)
{
    return bytes && !bytes->isEmpty() ? bytes->toHex().toUpper() : QByteArray("-");
}

// Not QString::fromUcs4(), which takes U+FEFF for a byte order mark and drops it.
QString textOf(char32_t codePoint)
{
    return QStringView(QChar::fromUcs4(codePoint)).toString();
}

QByteArray byteCode(int lead, int trail = -1)
{
    QByteArray bytes(1, char(lead));
    if (trail >= 0)
        bytes += char(trail);
    return bytes;
}

// gbk BYTES DECODED LENIENT ENCODED-AGAIN, for the single bytes 0x80-0xFF and every lead and trail.
void dumpGbk(QByteArray &dump)
{
    auto line = [&dump](const QByteArray &bytes) {
        const QString lenient = gbk::decodeLenient(bytes);
        dump += "gbk " + bytesHex(bytes) + ' ' + unitsHex(gbk::decode(bytes)) + ' ' + unitsHex(lenient) + ' ' +
                bytesHex(gbk::encode(lenient)) + '\n';
    };
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        line(byteCode(byte));
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            line(byteCode(lead, trail));
    }
}

// gb18030 BYTES DECODED ENCODED-AGAIN, for every lead and trail.
void dumpGb18030(QByteArray &dump)
{
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const QByteArray bytes = byteCode(lead, trail);
            const std::optional<QString> text = gb18030::decode(bytes);
            dump += "gb18030 " + bytesHex(bytes) + ' ' + unitsHex(text) + ' ' +
                    bytesHex(text ? gb18030::encode(*text) : std::nullopt) + '\n';
        }
    }
}

// unit CODE-POINT GBK WHOLE GB18030 GB18030-DECODED-AGAIN, for every unit of the basic plane (the
// four-byte codes among them) and a sample above it.
void dumpUnits(QByteArray &dump)
{
    auto line = [&dump](char32_t codePoint) {
        const QString text = textOf(codePoint);
        const std::optional<QByteArray> bytes = gb18030::encode(text);
        dump += "unit " + QByteArray::number(codePoint, 16).rightJustified(4, '0').toUpper() + ' ' +
                bytesHex(gbk::encode(text)) + ' ' + (gbk::isWhole(text) ? '1' : '0') + ' ' + bytesHex(bytes) + ' ' +
                unitsHex(bytes ? gb18030::decode(*bytes) : std::nullopt) + '\n';
    };
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit)
        line(unit);
    for (char32_t codePoint = 0x10000; codePoint <= 0x10FFFF; codePoint += 97)
        line(codePoint);
    line(0x10FFFF);
}

// pinyin BYTES INITIAL, for every GB2312 position.
void dumpPinyin(QByteArray &dump)
{
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const QByteArray bytes = byteCode(lead, trail);
            const QString initial = pinyinInitials(QByteArrayView(bytes));
            dump +=
                "pinyin " + bytesHex(bytes) + ' ' + (initial.isEmpty() ? QByteArray("-") : initial.toLatin1()) + '\n';
        }
    }
}

QByteArray textTablesDump()
{
    QByteArray dump = "tavrelo text tables 1\n";
    dumpGbk(dump);
    dumpGb18030(dump);
    dumpUnits(dump);
    dumpPinyin(dump);
    return dump;
}

} // namespace

class TestTextTables final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gbkCodesRoundTrip();
    void gb18030CodesRoundTrip();
    void dumpLines_data();
    void dumpLines();
    void dumpCoversEveryCode();
};

void TestTextTables::gbkCodesRoundTrip()
{
    int accepted = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const QByteArray bytes = byteCode(lead, trail);
            const std::optional<QString> text = gbk::decode(bytes);
            QCOMPARE(text.has_value(), trail != 0x7F);
            if (!text)
                continue;
            ++accepted;
            QCOMPARE(text->size(), 1);
            QCOMPARE(gbk::encode(*text), bytes);
            QVERIFY(gbk::isWhole(*text));
        }
    }
    QCOMPARE(accepted, 126 * 190);
}

// Every unit of the basic plane has exactly one code, and every text above it one too.
void TestTextTables::gb18030CodesRoundTrip()
{
    for (char32_t codePoint = 0x80; codePoint <= 0x10FFFF; ++codePoint) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            continue;
        const QString text = textOf(codePoint);
        const std::optional<QByteArray> bytes = gb18030::encode(text);
        QVERIFY(bytes && (bytes->size() == 2 || bytes->size() == 4));
        QCOMPARE(gb18030::decode(*bytes), text);
    }
}

void TestTextTables::dumpLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("GBK code") << QByteArray("gbk 8140 4E02 4E02 8140");
    QTest::newRow("GBK pair that is no code") << QByteArray("gbk 817F - FFFD007F 3F7F");
    QTest::newRow("GBK single byte") << QByteArray("gbk 80 - 20AC 80");
    QTest::newRow("GBK lead byte alone") << QByteArray("gbk 81 - - -");
    QTest::newRow("GB18030 code unlike GBK") << QByteArray("gb18030 A8BC 1E3F A8BC");
    QTest::newRow("unit in both") << QByteArray("unit 4E00 D2BB 1 D2BB 4E00");
    QTest::newRow("unit only GB18030 has") << QByteArray("unit 00A0 3F 0 81308432 00A0");
    QTest::newRow("unit GBK writes as nothing") << QByteArray("unit FEFF - 0 84319533 FEFF");
    QTest::newRow("above the basic plane") << QByteArray("unit 10FFFF 3F 0 E3329A35 DBFFDFFF");
    QTest::newRow("pinyin") << QByteArray("pinyin B0A1 a");
    QTest::newRow("pinyin position without a character") << QByteArray("pinyin D7FA -");
}

void TestTextTables::dumpLines()
{
    QFETCH(QByteArray, line);
    static const QByteArray dump = textTablesDump();
    QVERIFY2(dump.contains('\n' + line + '\n'), line.constData());
}

void TestTextTables::dumpCoversEveryCode()
{
    const QByteArray dump = textTablesDump();
    QCOMPARE(dump.count('\n'), 1 + 128 + 126 * 191 * 2 + 0x10000 + (0x10FFFF - 0x10000) / 97 + 2 + 72 * 94);
    const QString target = qEnvironmentVariable("TAVRELO_TEXT_DUMP");
    if (target.isEmpty())
        return;
    QFile file(target);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(dump) == dump.size(), qPrintable(file.errorString()));
}

QTEST_GUILESS_MAIN(TestTextTables)
#include "tst_texttables.moc"
