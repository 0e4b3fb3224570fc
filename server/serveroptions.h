#pragma once

#include "clock.h"

#include <QString>

struct ServerOptions
{
    QString runDirectory; // holds server/school.mdb, server_setup.ini, log/ and DB_BAK/
    quint16 port = 7777;
    Clock clock; // the system clock when empty
};
