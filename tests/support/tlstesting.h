#pragma once

#include "tls.h"

#include <QSslSocket>

// TLS for tests that speak to a server by hand or stand in for one.
namespace tlstesting {

// A server identity made once per test process, like the one a server makes on first start.
const tls::Identity &identity();
// Another one, for a server that is not the one a desk pinned.
const tls::Identity &otherIdentity();

// Connects the socket to 127.0.0.1 and completes the handshake; the certificate is not checked.
// `from`, when given, is the local address to connect from (another computer on loopback).
bool connect(QSslSocket &socket, quint16 port, int timeoutMs = 5000, const QHostAddress &from = {});

} // namespace tlstesting
