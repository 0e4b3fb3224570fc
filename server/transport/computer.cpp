/*
 * Maps a peer address to the key that the caps count by.
 */
#include "computer.h"

#include <algorithm>

QString computerOf(const QHostAddress &address)
{
    if (address.isNull())
        return {};
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return QHostAddress(v4).toString();
    Q_IPV6ADDR prefix = address.toIPv6Address();
    // Zeroing bytes 8 to 15 keeps the first 64 bits. For example, 2001:db8:1:2:a:b:c:d becomes
    // 2001:db8:1:2::/64.
    std::fill(std::begin(prefix.c) + 8, std::end(prefix.c), quint8(0));
    return QHostAddress(prefix).toString() + QStringLiteral("/64");
}

QString computerOf(const QString &address)
{
    const QHostAddress parsed(address);
    return parsed.isNull() ? address : computerOf(parsed);
}
