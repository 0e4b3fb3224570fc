#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Lower-case initials of the GB2312 characters of a GBK text, taken as byte pairs from its first
// byte: a pair that is not a GB2312 character (an ASCII byte with its neighbour, a character outside
// GB2312, a lone last byte) adds nothing. A name counts as Chinese when this is not empty.
QString pinyinInitials(QByteArrayView gbk);
// The same for a text, taken in its GBK form.
QString pinyinInitials(QStringView text);
