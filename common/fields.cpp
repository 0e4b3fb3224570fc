/*
 * Splits and searches GBK byte texts one character at a time, so a separator or marker can only
 * match where a character starts. splitFields and splitFieldViews share one splitter and differ
 * only in whether each piece is copied or viewed.
 */
#include "fields.h"

#include <cstring>

namespace fields {
namespace {

qsizetype characterLength(QByteArrayView text, qsizetype at)
{
    // A byte of 0x80 or above that is the text's last byte counts as one byte, so the walk never
    // steps past the end.
    return static_cast<unsigned char>(text[at]) >= 0x80 && at + 1 < text.size() ? 2 : 1;
}

// Position of the first marker at a character boundary from `from`, or -1.
qsizetype findMarker(QByteArrayView text, QByteArrayView marker, qsizetype from)
{
    if (marker.isEmpty())
        return -1;
    const qsizetype last = text.size() - marker.size();
    // Example: with separator "|" and the bytes 0x81 0x7C 0x7C, the step from 0 is 2 and skips the
    // trail 0x7C, so the match is at 2.
    for (qsizetype at = from; at <= last; at += characterLength(text, at)) {
        if (text[at] == marker[0] && std::memcmp(text.data() + at, marker.data(), marker.size()) == 0)
            return at;
    }
    return -1;
}

QByteArray copied(QByteArrayView field)
{
    return field.toByteArray();
}

QByteArrayView viewed(QByteArrayView field)
{
    return field;
}

// The pieces, each made by `make` from its view.
template <typename Field>
QList<Field> split(QByteArrayView text, QByteArrayView separator, Field (*make)(QByteArrayView))
{
    QList<Field> result;
    qsizetype start = 0;
    // Each later search starts just past the last separator, which is always a character boundary.
    for (qsizetype at = findMarker(text, separator, 0); at >= 0; at = findMarker(text, separator, start)) {
        result.append(make(text.sliced(start, at - start)));
        start = at + separator.size();
    }
    // "a,,b," split by "," gives "a", "" and "b". An empty text gives no field at all.
    if (start < text.size())
        result.append(make(text.sliced(start)));
    return result;
}

} // namespace

QList<QByteArray> splitFields(QByteArrayView text, QByteArrayView separator)
{
    return split(text, separator, copied);
}

QList<QByteArrayView> splitFieldViews(QByteArrayView text, QByteArrayView separator)
{
    return split(text, separator, viewed);
}

bool containsMarker(QByteArrayView text, QByteArrayView marker)
{
    return findMarker(text, marker, 0) >= 0;
}

bool endsWithMarker(QByteArrayView text, QByteArrayView marker)
{
    if (marker.isEmpty() || marker.size() > text.size())
        return false;
    const qsizetype wanted = text.size() - marker.size();
    qsizetype at = 0;
    // If a two-byte character straddles `wanted`, `at` lands on wanted + 1 and the result is
    // false.
    while (at < wanted)
        at += characterLength(text, at);
    return at == wanted && text.sliced(wanted) == marker;
}

} // namespace fields
