#pragma once

#include "outcome.h"

#include <QElapsedTimer>
#include <QString>

#include <chrono>

#include <optional>

class ServerSettings;

// Writes stop while the volume of the server's files runs short of room, so the database, its
// journal, the log and the daily copy never meet a full disk halfway through; reads go on, and
// writes resume by themselves once there is room again. The least room is read at every look.
// While there is room, writes look again only a second after the last look: finding the volume
// and reading the settings cost more than the write itself, and a second of writes cannot fill
// the margin.
class DiskSpace final
{
public:
    DiskSpace(const QString &directory, const ServerSettings &settings);

    // Success while there is room; else a failure saying how much is left against the least.
    Outcome room() const;

    static constexpr std::chrono::milliseconds LookInterval{1000};

    // room(), remembered: looked at again while short, else once LookInterval has passed since the
    // last look. The first look that finds a shortage, and the first that finds room again after
    // one, each give the log line to write in `change`.
    Outcome roomToWrite(QString &change);

    // The least room in bytes for the setting's text on a volume of `total` bytes: a whole number
    // of MB; empty, the smaller of 1 GB and 5% of the volume. Nothing for any other text.
    static std::optional<qint64> leastRoom(const QString &setting, qint64 total);

private:
    QString m_directory;
    const ServerSettings &m_settings;
    bool m_short = false;
    QElapsedTimer m_lastLook; // invalid until the first look
};
