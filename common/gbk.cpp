/*
 * Converts between text and GBK. Encoding never fails: it writes the table's substitute for what
 * GBK lacks and nothing for dropped characters, and raises a flag when anything was lost that way.
 * decode fails on any pair it does not accept, while decodeLenient writes U+FFFD instead. isWhole
 * encodes and then decodes strictly to check that a text survives the round trip.
 */
#include "gbk.h"

#include "codetables.h"

using codetables::isLead;

namespace gbk {
namespace {

const codetables::CodeTable &table = codetables::gbk;

// `whole` turns false for every character written as the substitute or dropped.
char *write(QStringView text, char *out, bool &whole)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        if (unit < 0x80) {
            *out++ = char(unit);
            continue;
        }
        if (QChar::isHighSurrogate(unit)) {
            whole = false;
            if (at + 1 == text.size())
                break; // held back for a low surrogate that never comes
            // A high surrogate without its low one becomes the substitute, and the next unit is
            // read on its own.
            if (!QChar::isLowSurrogate(text[at + 1].unicode())) {
                *out++ = table.substitute;
            } else if (!codetables::isDroppedAbovePlane(table, QChar::surrogateToUcs4(unit, text[++at].unicode()))) {
                *out++ = table.substitute; // one for the whole character
            }
            continue;
        }
        const std::uint16_t code = codetables::unitCode(table, unit);
        // Dropped writes nothing, but it still counts as a loss.
        if (code == 0 || code == codetables::Dropped) {
            whole = false;
            if (code == 0)
                *out++ = table.substitute;
        } else if (code < 0x100) {
            *out++ = char(code);
        } else {
            *out++ = char(code >> 8);
            *out++ = char(code & 0xFF);
        }
    }
    return out;
}

QByteArray encoded(QStringView text, bool &whole)
{
    // No unit writes more than two bytes, because a surrogate pair writes at most one. 2 * size is
    // therefore enough before truncating to what was written.
    QByteArray bytes(2 * text.size(), Qt::Uninitialized);
    bytes.truncate(write(text, bytes.data(), whole) - bytes.data());
    return bytes;
}

} // namespace

// `out` needs room for two bytes per unit of text. The return value is the end of what was
// written.
char *encodeInto(QStringView text, char *out)
{
    bool whole = true;
    return write(text, out, whole);
}

QByteArray encode(QStringView text)
{
    bool whole = true;
    return encoded(text, whole);
}

std::optional<QString> decode(QByteArrayView bytes)
{
    // Each byte yields at most one unit, so the byte count bounds the text.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            *out++ = QChar(char16_t(byte));
            continue;
        }
        const char16_t unit =
            at + 1 < bytes.size() ? codetables::pairUnit(table, byte, static_cast<unsigned char>(bytes[at + 1])) : 0;
        // pairUnit also rejects any byte that is not a lead, so this decoder accepts no single
        // bytes above 0x7F.
        if (unit == 0)
            return std::nullopt;
        *out++ = QChar(unit);
        ++at;
    }
    text.truncate(out - text.data());
    return text;
}

bool isWhole(QStringView text)
{
    bool whole = true;
    const QByteArray bytes = encoded(text, whole);
    // The strict decode must also give back the same text, which `whole` alone does not check.
    return whole && decode(bytes) == text;
}

QString decodeLenient(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            *out++ = QChar(char16_t(byte));
        } else if (!isLead(byte)) {
            // A non-lead byte with no single-byte entry becomes the replacement character.
            const char16_t single = table.singleByte[byte - 0x80];
            *out++ = single ? QChar(single) : QChar::ReplacementCharacter;
        } else if (at + 1 == bytes.size()) {
            break; // held back for a trail byte that never comes
        } else if (const char16_t unit = codetables::pairUnit(table, byte, static_cast<unsigned char>(bytes[at + 1]))) {
            *out++ = QChar(unit);
            ++at;
        } else {
            *out++ = QChar::ReplacementCharacter; // the byte after it is read again on its own
        }
    }
    text.truncate(out - text.data());
    return text;
}

} // namespace gbk
