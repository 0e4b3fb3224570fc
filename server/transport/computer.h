#pragma once

#include <QHostAddress>
#include <QString>

// The computer a peer address stands for, which caps and budgets count by: an IPv4 address itself
// (also when it reaches a dual-stack socket as ::ffff:a.b.c.d), an IPv6 address its /64, since
// one machine may hold every address of its /64. Empty for a null address.
QString computerOf(const QHostAddress &address);
// The same for an address in text form; a text that is no address stands for itself.
QString computerOf(const QString &address);
