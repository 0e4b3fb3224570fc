#pragma once

#include "outcome.h"

#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class ServerSettings;

// Free and total bytes of the volume holding a folder; -1 where it cannot be looked at.
struct VolumeSpace
{
    qint64 available = -1;
    qint64 total = -1;
};
using VolumeProbe = std::function<VolumeSpace(const QString &directory)>;

// Writes stop while the volume of the server's files runs short of room, so the database, its
// journal, the log and the daily copy never meet a full disk halfway through; reads go on, and
// writes resume by themselves once there is room again. The least room is read at every look.
// While there is room, writes look again only a second after the last look: finding the volume
// and reading the settings cost more than the write itself, and a second of writes cannot fill
// the margin.
class DiskSpace final
{
public:
    // `probe` reads the volumes (the system's when empty; tests give their own).
    DiskSpace(const QString &directory, const ServerSettings &settings, VolumeProbe probe = {});

    // Success while there is room; else a failure saying how much is left against the least.
    Outcome room() const;
    // Success while `bytes` more in `directory` still leave the least room on its volume.
    Outcome roomFor(qint64 bytes, const QString &directory) const;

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
    VolumeProbe m_probe;
    bool m_short = false;
    QElapsedTimer m_lastLook; // invalid until the first look
};
