#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Every text on the wire and in the settings files is GBK. These are the only converters.
namespace gbk {

// A character GBK lacks becomes "?", or nothing when it is an invisible one such as U+FEFF; a
// high surrogate that ends the text is dropped.
QByteArray encode(QStringView text);
// The same, written at `out`, which has room for two bytes per UTF-16 unit; returns the end.
char *encodeInto(QStringView text, char *out);

// Nothing when the bytes are not valid GBK: every byte of 0x80 or above must begin a whole
// two-byte character (lead 0x81-0xFE, trail 0x40-0xFE but not 0x7F). The single bytes some
// converters accept (0x80 as the euro sign) would go back out as half a character.
std::optional<QString> decode(QByteArrayView bytes);

// True when the text is written in GBK as ASCII and whole two-byte characters only, and reads
// back unchanged; a value that is not can never be stored and sent back intact.
bool isWhole(QStringView text);

// For texts that are only shown: invalid bytes become replacement characters, a lead byte that
// ends the text is dropped.
QString decodeLenient(QByteArrayView bytes);

} // namespace gbk
