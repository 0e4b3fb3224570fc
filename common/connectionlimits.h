#pragma once

#include "framing.h"

#include <QtGlobal>

#include <chrono>

// What one connection may hold of the server. Past a cap the server stops reading from that
// connection, so the peer is slowed down by TCP and nothing it sent is lost; a connection that
// stays stuck is closed.
struct ConnectionLimits
{
    quint32 messageBytes = framing::ServerRequestLimit; // a longer message closes the connection
    // Messages received and not yet released by the receiver (MessageServer::messageDone);
    // 0: the receiver does not release them and they are not counted.
    int heldMessages = 0;
    // Reply bytes handed to sendToClient that the peer has not taken yet.
    qint64 unsentBytes = 4 << 20;
    // How long a connection may stay at or above unsentBytes before it is closed.
    std::chrono::milliseconds unsentTimeout{60000};
    // How long a message may take from its first byte to its last.
    std::chrono::milliseconds messageTimeout{30000};
    // Connections one peer address may hold at once, handshakes included; past it a new one is
    // closed before anything is made for it. 0: no cap.
    int connectionsPerAddress = 0;
    // How long a TLS handshake may take before the connection is closed; until then it holds
    // no client number and nothing of the receiver.
    std::chrono::milliseconds handshakeTimeout{5000};
};
