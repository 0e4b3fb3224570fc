#pragma once

#include <QByteArray>
#include <QList>

// Scanning of GBK texts: a byte of 0x80 or above starts a two-byte character, and a separator
// or marker is only recognised where a character begins, never on a trail byte.
namespace fields {

// Cuts at every separator; an empty piece before a separator is a field, an empty last piece is not.
QList<QByteArray> splitFields(QByteArrayView text, QByteArrayView separator);
// The same pieces as views into `text`, which must outlive them.
QList<QByteArrayView> splitFieldViews(QByteArrayView text, QByteArrayView separator);

bool containsMarker(QByteArrayView text, QByteArrayView marker);

// True when the text ends with the marker and the marker begins at a character boundary.
bool endsWithMarker(QByteArrayView text, QByteArrayView marker);

} // namespace fields
