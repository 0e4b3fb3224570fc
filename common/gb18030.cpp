/*
 * Converts between text and GB18030 bytes. ASCII stays as it is, other units take their one- or
 * two-byte code, units without one take a four-byte code found through the runs, and characters
 * above the basic plane take four-byte codes counted from FirstAbovePlane. Decoding tells a
 * four-byte code by a digit as its second byte. Both directions fail as a whole rather than
 * substituting anything.
 */
#include "gb18030.h"

#include "codetables.h"

using codetables::isLead;

namespace gb18030 {
namespace {

const codetables::CodeTable &table = codetables::gb18030;

// Four-byte codes are numbered lead, digit, lead, digit; those of the planes above the basic one
// follow each other from this number on, in the order of the code points.
constexpr std::uint32_t FirstAbovePlane = 189000;
constexpr std::uint32_t LeadCount = codetables::LastLead - codetables::FirstLead + 1;

bool isDigit(unsigned char byte)
{
    return byte >= '0' && byte <= '9';
}

void appendFourBytes(QByteArray &bytes, std::uint32_t linear)
{
    // The number is written in mixed radix: lead (126), digit, lead, digit. Example: 0 gives 0x81
    // '0' 0x81 '0', and 1260 gives 0x81 '1' 0x81 '0'.
    const char four[4] = {char(codetables::FirstLead + linear / (10 * LeadCount * 10)),
                          char('0' + linear / (LeadCount * 10) % 10),
                          char(codetables::FirstLead + linear / 10 % LeadCount), char('0' + linear % 10)};
    bytes.append(four, 4);
}

// The text of a four-byte code; false when it is not one.
bool appendFourByteCode(QString &text, const unsigned char *bytes)
{
    if (!isLead(bytes[2]) || !isDigit(bytes[3]))
        return false;
    // This is the inverse of appendFourBytes. The caller has already checked that byte 0 is a lead
    // and byte 1 a digit.
    const std::uint32_t linear = ((bytes[0] - codetables::FirstLead) * 10 + (bytes[1] - '0')) * LeadCount * 10 +
                                 (bytes[2] - codetables::FirstLead) * 10 + (bytes[3] - '0');
    if (linear < FirstAbovePlane) {
        const char16_t unit = codetables::linearUnit(table, linear);
        if (unit != 0)
            text += QChar(unit);
        return unit != 0;
    }
    const char32_t codePoint = 0x10000 + (linear - FirstAbovePlane);
    // FirstAbovePlane itself gives U+10000. Numbers whose code point would pass 0x10FFFF stand for
    // no character.
    if (codePoint > 0x10FFFF)
        return false;
    text += QChar(QChar::highSurrogate(codePoint));
    text += QChar(QChar::lowSurrogate(codePoint));
    return true;
}

} // namespace

std::optional<QByteArray> encode(QStringView text)
{
    QByteArray bytes;
    // This is only a guess at the size. Four-byte codes can make the result longer, and append
    // grows it.
    bytes.reserve(text.size() * 2);
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        if (unit < 0x80) {
            bytes.append(char(unit));
        } else if (QChar::isHighSurrogate(unit) && at + 1 < text.size() &&
                   QChar::isLowSurrogate(text[at + 1].unicode())) {
            // A surrogate pair becomes one four-byte code, and ++at consumes the low surrogate.
            appendFourBytes(bytes, FirstAbovePlane + QChar::surrogateToUcs4(unit, text[++at].unicode()) - 0x10000);
        } else if (const std::uint16_t code = codetables::unitCode(table, unit)) {
            if (code >= 0x100)
                bytes.append(char(code >> 8));
            bytes.append(char(code & 0xFF));
        } else if (const std::optional<std::uint32_t> linear = codetables::unitLinear(table, unit)) {
            appendFourBytes(bytes, *linear);
        } else {
            return std::nullopt; // a lone surrogate
        }
    }
    return bytes;
}

std::optional<QString> decode(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const unsigned char byte = data[at];
        if (byte < 0x80) {
            text += QChar(char16_t(byte));
        } else if (!isLead(byte)) {
            // A zero entry means this byte is not accepted on its own.
            if (table.singleByte[byte - 0x80] == 0)
                return std::nullopt;
            text += QChar(table.singleByte[byte - 0x80]);
        } else if (at + 1 < bytes.size() && isDigit(data[at + 1])) {
            if (at + 3 >= bytes.size() || !appendFourByteCode(text, data + at))
                return std::nullopt;
            at += 3;
        } else if (const char16_t unit = at + 1 < bytes.size() ? codetables::pairUnit(table, byte, data[at + 1]) : 0) {
            text += QChar(unit);
            ++at;
        } else {
            return std::nullopt;
        }
    }
    return text;
}

} // namespace gb18030
