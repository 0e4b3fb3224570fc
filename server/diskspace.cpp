/*
 * Checks whether the volume holding the server's files has enough room. roomFor probes free and
 * total bytes and compares what a write would leave with the minimum from leastRoom; room checks
 * zero extra bytes in the server's directory. roomToWrite keeps a passing result for LookInterval
 * and reports each switch between short and not short once.
 */
#include "diskspace.h"

#include "serversettings.h"

#include <QStorageInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MB = 1024 * 1024;
constexpr qint64 DefaultLeast = 1024 * MB;
constexpr int DefaultPercent = 5;
// Caps the setting so that mb * MB fits in a qint64: 2^40 MB times 2^20 bytes is 2^60 bytes.
constexpr qint64 MostMB = qint64(1) << 40; // far past any disk

QString megabytes(qint64 bytes)
{
    return QString::number(bytes / MB);
}

VolumeSpace systemVolume(const QString &directory)
{
    const QStorageInfo volume(directory);
    if (!volume.isValid())
        return {};
    return {volume.bytesAvailable(), volume.bytesTotal()};
}

} // namespace

DiskSpace::DiskSpace(const QString &directory, const ServerSettings &settings, VolumeProbe probe)
    : m_directory(directory), m_settings(settings), m_probe(probe ? std::move(probe) : VolumeProbe(systemVolume))
{
}

std::optional<qint64> DiskSpace::leastRoom(const QString &setting, qint64 total)
{
    const QString text = setting.trimmed();
    if (text.isEmpty())
        return std::min(DefaultLeast, total * DefaultPercent / 100);
    bool ok = false;
    const qint64 mb = text.toLongLong(&ok);
    if (!ok || mb < 0 || mb > MostMB)
        return std::nullopt;
    return mb * MB;
}

Outcome DiskSpace::room() const
{
    return roomFor(0, m_directory);
}

Outcome DiskSpace::roomFor(qint64 bytes, const QString &directory) const
{
    const VolumeSpace volume = m_probe(directory);
    // A volume that cannot be looked at is not held against the school's work.
    if (volume.available < 0)
        return Outcome::success();
    // A setting that does not parse falls back to 1 GB rather than failing the check.
    const qint64 least = leastRoom(m_settings.leastFreeSpace(), volume.total).value_or(DefaultLeast);
    if (volume.available - bytes >= least)
        return Outcome::success();
    if (bytes == 0)
        return Outcome::failure(
            u"%1 所在的磁盘只剩 %2 MB，少于 %3 MB"_s.arg(directory, megabytes(volume.available), megabytes(least)));
    return Outcome::failure(u"%1 所在的磁盘只剩 %2 MB，放下 %3 MB 后会少于 %4 MB"_s.arg(
        directory, megabytes(volume.available), megabytes(bytes + MB - 1), megabytes(least)));
}

Outcome DiskSpace::roomToWrite(QString &change)
{
    // While short, every call looks again, so writes resume on the first call after room returns.
    if (!m_short && m_lastLook.isValid() && !m_lastLook.hasExpired(LookInterval.count()))
        return Outcome::success();
    Outcome outcome = room();
    m_lastLook.start();
    if (outcome.failed() != m_short) {
        m_short = outcome.failed();
        change = m_short ? u" ◆暂停写入：%1；读取照常，腾出空间后自动恢复"_s.arg(outcome.reason())
                         : u" ◆磁盘空间已够，恢复写入"_s;
    }
    return outcome;
}
