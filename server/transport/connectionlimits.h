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
    // The same for all connections of one computer (computerOf()) together: at it, none of them is
    // read and MessageServer::mayStartReply() says no, so no request of that computer builds
    // another reply.
    qint64 unsentBytesPerAddress = 16 << 20;
    // The same for every connection together: at it, no large reply is started, whoever asks, so
    // the bound holds however many addresses one machine uses. Small ones still go to a computer
    // with nothing unsent, so a desk that takes its replies is not kept waiting by the others,
    // until all together reach unsentBytesTotal + smallRepliesPastTotal.
    qint64 unsentBytesTotal = 64 << 20;
    qint64 smallRepliesPastTotal = 16 << 20;
    // Bytes of messages begun and not complete, all connections together. At it, a connection
    // already holding part of a message is not read further (its message clock keeps running);
    // one that holds none may still take one read.
    qint64 unfinishedBytesTotal = 64 << 20;
    // How long a connection may stay at or above unsentBytes before it is closed.
    std::chrono::milliseconds unsentTimeout{60000};
    // How long a message may take from its first byte to its last; over TLS from the first
    // encrypted byte, so a record that never completes is timed out too.
    std::chrono::milliseconds messageTimeout{30000};
    // Connections one computer may hold at once, handshakes included; past it a new one is
    // closed before anything is made for it. 0: no cap.
    int connectionsPerAddress = 0;
    // Connections of all peers together, handshakes included; at it, the newest connection without
    // a login (MessageServer::setLoggedIn) of the computer holding the most of them is closed to
    // make room (TotalCap), or else the new connection is. 0: no cap.
    int totalConnections = 0;
    // How long a TLS handshake may take before the connection is closed; until then it holds
    // no client number and nothing of the receiver.
    std::chrono::milliseconds handshakeTimeout{5000};
};
