#pragma once

#include "clock.h"
#include "outcome.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

class Database;
class DiskSpace;
class ServerSettings;

// The first connection of a day copies the database into DB_BAK/<date text>.mdb. The copy is
// SQLite's own consistent copy of the open database, written under a temporary name and renamed
// when complete; it is its owner's alone. The day of the copy is kept in memory as well as in
// server_setup.ini, so a settings file that cannot be written never makes a connection copy the
// database again. A failed copy is tried again an hour later at the earliest, and none is begun
// while the copy would leave the volume short of the room writes need; the log hears of a
// failure once a day, and of a shortage once until there is room again.
class DailyCopy final
{
public:
    DailyCopy(Database &database, ServerSettings &settings, const DiskSpace &disk, const QString &backupDirectory,
              Clock clock);

    static constexpr std::chrono::seconds RetryAfter{3600};

    // The line for the log when something went wrong that the log has not been told.
    std::optional<QString> makeIfDue();

private:
    bool waitsAfterFailure(const QDateTime &now) const;
    std::optional<QString> shortOfRoom();
    Outcome copy(const QString &today);
    std::optional<QString> tellOnce(const QString &today, const QString &line);

    Database &m_database;
    ServerSettings &m_settings;
    const DiskSpace &m_disk;
    QString m_directory;
    Clock m_clock;
    QString m_madeOn;     // date text of this run's copy, or of the one the settings name
    QString m_toldOn;     // date text of the day the log last heard of a failure
    QDateTime m_failedAt; // the last failed copy; invalid after a good one
    bool m_shortTold = false;
};
