/*
 * Builds the GBK and GB18030 lookup tables of codetables.h by asking Qt's converters about every
 * code. Each two-byte pair and high single byte is decoded, each basic-plane four-byte GB18030
 * code is decoded and gathered into runs, each non-ASCII basic-plane unit is encoded into blocks,
 * and every supplementary code point is encoded to find the dropped ones. writeTables fills one
 * Tables value per codec through these steps and prints it as arrays plus one CodeTable.
 * writeCodeTables does this for both codecs into one SourceFile and saves only when both succeed.
 */
#include "codetablesource.h"

#include "codetables.h"
#include "sourcefile.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <map>
#include <optional>

using namespace codetables;
using namespace Qt::StringLiterals;

namespace {

// The basic plane's four-byte codes of GB18030 have the linear numbers below this.
constexpr std::uint32_t BasicPlaneLinearCount = 39420;

// Everything one codec's CodeTable is printed from; a 0 in twoByte or singleByte marks a code that
// does not decode.
struct Tables
{
    std::vector<char16_t> twoByte = std::vector<char16_t>(TwoByteCount);
    std::vector<char16_t> singleByte = std::vector<char16_t>(128);
    // Indexed by a unit's high byte; holds a 1-based block number into unitCode, or 0 when no
    // block was made for that high byte.
    std::vector<std::uint8_t> unitBlock = std::vector<std::uint8_t>(256);
    std::vector<std::uint16_t> unitCode;
    // runLinear, runFirst and runLength are parallel: run i maps linear numbers runLinear[i] to
    // runLinear[i] + runLength[i] - 1 onto consecutive units starting at runFirst[i].
    std::vector<std::uint32_t> runLinear;
    std::vector<char16_t> runFirst;
    std::vector<std::uint16_t> runLength;
    // Run indices ordered by each run's first unit, so a unit can be searched for.
    std::vector<std::uint16_t> runsByUnit;
    std::vector<char32_t> droppedAbovePlane; // first and last of each range
    // The byte the encoder writes for a unit it cannot encode.
    char substitute = 0;
};

// A fresh converter for every code: a converter that met an error may keep it.
std::optional<QString> decoded(const char *codec, QByteArrayView bytes)
{
    QStringDecoder decoder(codec, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // A decoding error gives nullopt, which callers read as a refused code, distinct from a
    // decoded replacement character.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// An error with no bytes means the unit was dropped; an error with bytes means a substitute was
// written.
struct Encoded
{
    QByteArray bytes;
    bool error = false;
};

Encoded encoded(const char *codec, QStringView text)
{
    QStringEncoder encoder(codec, QStringConverter::Flag::Stateless);
    Encoded result{encoder.encode(text)};
    result.error = encoder.hasError();
    return result;
}

// Each byte position spans 12600, 1260, 10 and 1 linear numbers; e.g. linear 12611 gives 0x82
// (12611 / 12600 = 1), 0x30 (10 % 10 = 0), 0x82 (1261 % 126 = 1), 0x31 (12611 % 10 = 1).
QByteArray fourBytes(std::uint32_t linear)
{
    const char bytes[4] = {char(0x81 + linear / 12600), char(0x30 + linear / 1260 % 10), char(0x81 + linear / 10 % 126),
                           char(0x30 + linear % 10)};
    return QByteArray(bytes, 4);
}

QString fillDecoding(const char *codec, Tables &tables)
{
    for (int index = 0; index < TwoByteCount; ++index) {
        // Indices run lead-major: index / TrailCount picks the lead byte, the remainder picks the
        // trail byte.
        const char pair[2] = {char(FirstLead + index / TrailCount), char(FirstTrail + index % TrailCount)};
        const std::optional<QString> text = decoded(codec, QByteArrayView(pair, 2));
        // A pair that decodes to more than one unit cannot be held in the one-unit table, so the
        // whole codec is refused.
        if (text && text->size() != 1)
            return u"%1 gives %2 units for a two-byte code"_s.arg(QLatin1StringView(codec)).arg(text->size());
        // No two-byte code is the replacement character: that is how a pair is refused.
        tables.twoByte[index] = text && text->front() != QChar::ReplacementCharacter ? text->front().unicode() : 0;
    }
    // Single bytes 0x80..0xFF land at byte - 0x80, so 0x80 at 0 and 0xFF at 127.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char single = char(byte);
        const std::optional<QString> text = decoded(codec, QByteArrayView(&single, 1));
        tables.singleByte[byte - 0x80] = text && text->size() == 1 ? text->front().unicode() : 0;
    }
    return {};
}

QString fillFourByteRuns(const char *codec, Tables &tables)
{
    for (std::uint32_t linear = 0; linear < BasicPlaneLinearCount; ++linear) {
        const std::optional<QString> text = decoded(codec, fourBytes(linear));
        if (!text)
            continue;
        if (text->size() != 1)
            return u"%1 gives %2 units for a four-byte code"_s.arg(QLatin1StringView(codec)).arg(text->size());
        const char16_t unit = text->front().unicode();
        // A code extends the last run only when both its linear number and its unit follow on: a
        // run {5, 0x100, 2} followed by linear 7 decoding to U+0102 grows to length 3, while
        // U+0110 would start a new run.
        const bool extends = !tables.runLinear.empty() && tables.runLinear.back() + tables.runLength.back() == linear &&
                             tables.runFirst.back() + tables.runLength.back() == unit;
        if (extends) {
            ++tables.runLength.back();
            continue;
        }
        tables.runLinear.push_back(linear);
        tables.runFirst.push_back(unit);
        tables.runLength.push_back(1);
    }
    // Run indices are held as 16-bit numbers, then sorted by their runs' first units.
    tables.runsByUnit.resize(tables.runFirst.size());
    for (std::size_t run = 0; run < tables.runsByUnit.size(); ++run)
        tables.runsByUnit[run] = std::uint16_t(run);
    std::sort(tables.runsByUnit.begin(), tables.runsByUnit.end(),
              [&tables](std::uint16_t a, std::uint16_t b) { return tables.runFirst[a] < tables.runFirst[b]; });
    return {};
}

// Units whose code has one or two bytes go into the blocks; four-byte codes are the runs'.
QString fillEncoding(const char *codec, Tables &tables)
{
    // std::map keeps the high bytes in ascending order, so blocks are appended to unitCode in that
    // order.
    std::map<int, std::vector<std::uint16_t>> blocks;
    for (int unit = 0x80; unit <= 0xFFFF; ++unit) {
        // Lone surrogates are not characters and have no code.
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue;
        const char16_t u = char16_t(unit);
        const Encoded code = encoded(codec, QStringView(&u, 1));
        // Substituted units and four-byte codes get no entry and stay 0 in their block; the
        // four-byte ones are covered by the runs.
        if ((code.error && !code.bytes.isEmpty()) || code.bytes.size() == 4)
            continue;
        if (code.bytes.size() > 2)
            return u"%1 gives %2 bytes for U+%3"_s.arg(QLatin1StringView(codec))
                .arg(code.bytes.size())
                .arg(unit, 4, 16);
        // A block is made on first use; resizing an existing block to the same size keeps its
        // entries.
        std::vector<std::uint16_t> &block = blocks[unit >> 8];
        block.resize(BlockSize);
        const QByteArray &bytes = code.bytes;
        const auto first = static_cast<unsigned char>(bytes.isEmpty() ? 0 : bytes[0]);
        // Dropped marks an empty encoding; one byte is kept as it is; two bytes are packed lead
        // byte high, so 0xB0 0xA1 gives 0xB0A1.
        block[unit & 0xFF] = bytes.isEmpty()     ? Dropped
                             : bytes.size() == 1 ? first
                                                 : std::uint16_t(first << 8 | static_cast<unsigned char>(bytes[1]));
    }
    // Block numbers are 1-based and held in a uint8_t, so at most 255 fit.
    if (blocks.size() > 255)
        return u"%1 needs more than 255 blocks"_s.arg(QLatin1StringView(codec));
    for (const auto &[high, block] : blocks) {
        tables.unitCode.insert(tables.unitCode.end(), block.begin(), block.end());
        // The number stored is the count of blocks so far: the first block becomes 1 with its
        // entries at 0..BlockSize-1 of unitCode, leaving 0 free for high bytes without a block.
        tables.unitBlock[high] = std::uint8_t(tables.unitCode.size() / BlockSize);
    }
    // A lone low surrogate cannot be encoded, so what the encoder writes for it is its substitute.
    const char16_t loneSurrogate = 0xDC00;
    QStringEncoder encoder(codec, QStringConverter::Flag::Stateless);
    const QByteArray substituted = encoder.encode(QStringView(&loneSurrogate, 1));
    if (substituted.size() != 1)
        return u"%1 writes no single substitute byte"_s.arg(QLatin1StringView(codec));
    tables.substitute = substituted.front();
    return {};
}

void fillDroppedAbovePlane(const char *codec, Tables &tables)
{
    for (char32_t codePoint = 0x10000; codePoint <= 0x10FFFF; ++codePoint) {
        const char16_t units[2] = {QChar::highSurrogate(codePoint), QChar::lowSurrogate(codePoint)};
        const Encoded code = encoded(codec, QStringView(units, 2));
        // Only code points the encoder refuses while writing nothing are counted; a written
        // substitute counts as encoded.
        if (!code.error || !code.bytes.isEmpty())
            continue;
        // Consecutive dropped code points widen the last range: U+20000 then U+20001 give
        // {0x20000, 0x20001}.
        if (!tables.droppedAbovePlane.empty() && tables.droppedAbovePlane.back() == codePoint - 1)
            tables.droppedAbovePlane.back() = codePoint;
        else
            tables.droppedAbovePlane.insert(tables.droppedAbovePlane.end(), {codePoint, codePoint});
    }
}

QString writeTables(SourceFile &source, const char *codec, const char *name)
{
    if (!QStringDecoder(codec).isValid())
        return u"this Qt has no %1 converter (built without ICU?)"_s.arg(QLatin1StringView(codec));
    Tables tables;
    // The braced list is built before the loop, so all three fill steps run and the first
    // non-empty error among them, in list order, is returned.
    for (const QString &error :
         {fillDecoding(codec, tables), fillFourByteRuns(codec, tables), fillEncoding(codec, tables)}) {
        if (!error.isEmpty())
            return error;
    }
    fillDroppedAbovePlane(codec, tables);
    if (tables.droppedAbovePlane.empty())
        tables.droppedAbovePlane = {0, 0}; // keeps the array from being empty; U+0000 is never above the plane
    const QByteArray prefix(name);
    source.line("namespace {");
    source.array("const char16_t", prefix + "TwoByte", tables.twoByte);
    source.array("const char16_t", prefix + "SingleByte", tables.singleByte);
    source.array("const std::uint8_t", prefix + "UnitBlock", tables.unitBlock);
    source.array("const std::uint16_t", prefix + "UnitCode", tables.unitCode);
    source.array("const char32_t", prefix + "DroppedAbovePlane", tables.droppedAbovePlane);
    // The runs are printed as FourByteRun initializers followed by a sentinel row; the run count
    // printed in CodeTable excludes that row.
    source.line("const FourByteRun " + prefix + "Runs[] = {");
    for (std::size_t run = 0; run < tables.runLinear.size(); ++run)
        source.line("    {" + QByteArray::number(tables.runLinear[run]) + ", 0x" +
                    QByteArray::number(tables.runFirst[run], 16) + ", " + QByteArray::number(tables.runLength[run]) +
                    "},");
    source.line("    {0, 0, 0}, // keeps the array from being empty\n};");
    source.array("const std::uint16_t", prefix + "RunsByUnit",
                 tables.runsByUnit.empty() ? std::vector<std::uint16_t>{0} : tables.runsByUnit);
    source.line("} // namespace\n");
    // The counts are half the dropped array's length (1 for the placeholder pair) and the number
    // of real runs; the substitute is printed as a hex char.
    source.line("const CodeTable " + prefix + " = {" + prefix + "TwoByte, " + prefix + "SingleByte, " + prefix +
                "UnitBlock, " + prefix + "UnitCode, " + prefix + "DroppedAbovePlane, " +
                QByteArray::number(qsizetype(tables.droppedAbovePlane.size() / 2)) + ", " + prefix + "Runs, " + prefix +
                "RunsByUnit, " + QByteArray::number(qsizetype(tables.runLinear.size())) + ", char(0x" +
                QByteArray::number(static_cast<unsigned char>(tables.substitute), 16) + ")};\n");
    return {};
}

} // namespace

QString writeCodeTables(const QString &path)
{
    SourceFile source("codetables.h");
    source.line("namespace codetables {\n");
    // The first failing codec returns before the file is saved, so no partial file is written.
    for (const auto &[codec, name] : {std::pair{"GBK", "gbk"}, std::pair{"GB18030", "gb18030"}}) {
        if (QString error = writeTables(source, codec, name); !error.isEmpty())
            return error;
    }
    source.line("} // namespace codetables");
    return source.save(path) ? QString() : u"cannot write "_s + path;
}
