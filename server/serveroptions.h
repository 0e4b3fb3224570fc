#pragma once

#include "clock.h"
#include "connectionlimits.h"
#include "diskspace.h"

#include <QString>

#include <optional>

// A desk's share of the server: a few requests waiting in the queue at a time, however many it
// sends, and a few connections per computer (a desk holds one; a reconnect briefly two).
inline constexpr ConnectionLimits DeskLimits{.heldMessages = 8, .connectionsPerAddress = 32};

struct ServerOptions
{
    QString runDirectory; // holds server/school.mdb, server_setup.ini, log/ and DB_BAK/
    quint16 port = 7777;
    Clock clock; // the system clock when empty
    ConnectionLimits connections = DeskLimits;
    // Tests and benchmarks only: a plain listener on this port whatever the settings say (0: any
    // free one). The settings file cannot ask for "any".
    std::optional<quint16> plainPort;
    // Tests only: the free space the server sees on its volumes (the system's when empty).
    VolumeProbe volumes;
};
