#pragma once

#include "clock.h"
#include "outcome.h"

#include <QString>

class Database;
class ServerSettings;

// The first connection of a day copies the database into DB_BAK/<date text>.mdb. The copy is
// SQLite's own consistent copy of the open database, written under a temporary name and renamed
// when complete; the date is stored only then, so a failed copy is tried again at the next
// connection.
class DailyCopy final
{
public:
    DailyCopy(Database &database, ServerSettings &settings, const QString &backupDirectory, Clock clock);

    // Success when no copy was due or the copy was made; otherwise a failure saying what went wrong.
    Outcome makeIfDue();

private:
    Database &m_database;
    ServerSettings &m_settings;
    QString m_directory;
    Clock m_clock;
};
