#include "writebudget.h"

#include <algorithm>

namespace {
constexpr double MinuteMs = 60.0 * 1000.0;
// Writers with a full budget are forgotten once this many are kept.
constexpr qsizetype KeptWriters = 1000;
} // namespace

WriteBudget::WriteBudget(Clock clock) : m_clock(std::move(clock)) {}

bool WriteBudget::take(const QString &writer)
{
    const qint64 now = m_clock().toMSecsSinceEpoch();
    if (m_buckets.size() >= KeptWriters)
        forgetFull(now);
    const auto found = m_buckets.find(writer);
    Bucket bucket = found == m_buckets.end() ? Bucket{PerMinute, now} : *found;
    bucket.writes = refilled(bucket, now);
    bucket.at = now;
    const bool allowed = bucket.writes >= 1.0;
    if (allowed)
        bucket.writes -= 1.0;
    m_buckets.insert(writer, bucket);
    return allowed;
}

// A clock set back refills nothing, and takes nothing away.
double WriteBudget::refilled(const Bucket &bucket, qint64 now) const
{
    const double elapsed = double(std::max<qint64>(0, now - bucket.at));
    return std::min<double>(PerMinute, bucket.writes + elapsed * PerMinute / MinuteMs);
}

void WriteBudget::forgetFull(qint64 now)
{
    m_buckets.removeIf([this, now](const auto &entry) { return refilled(entry.value(), now) >= PerMinute; });
}
