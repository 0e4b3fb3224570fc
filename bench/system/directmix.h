#pragma once

#include "journalmode.h"

#include <QString>

// The floor of the load run's mixed phase: the same statements, password checks and commits,
// run directly on the database file in one thread with the server's journal and sync, desk after
// desk, for the given time.
struct DirectMix
{
    qint64 requests = 0; // counted as the desks count theirs
    double seconds = 0;
    double perSecond() const { return seconds > 0 ? double(requests) / seconds : 0; }
};

DirectMix runDirectMix(const QString &databaseFile, JournalMode journal, int desks, const QString &semester,
                       double seconds);
