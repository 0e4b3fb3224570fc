#include "loginthrottle.h"

namespace {
constexpr int MaxFailures = 5;
constexpr qint64 WindowSeconds = 10 * 60;
constexpr qint64 BlockSeconds = 10 * 60;
} // namespace

LoginThrottle::LoginThrottle(Clock clock) : m_clock(std::move(clock)) {}

bool LoginThrottle::isBlocked(const QString &address)
{
    const auto it = m_records.find(address);
    if (it == m_records.end())
        return false;
    const QDateTime now = m_clock();
    if (it->blockedUntil.isValid() && now < it->blockedUntil)
        return true;
    forgetOld(*it, now);
    if (it->failures.isEmpty())
        m_records.erase(it);
    return false;
}

void LoginThrottle::recordFailure(const QString &address)
{
    const QDateTime now = m_clock();
    Record &record = m_records[address];
    forgetOld(record, now);
    record.failures.append(now);
    if (record.failures.size() >= MaxFailures) {
        record.blockedUntil = now.addSecs(BlockSeconds);
        record.failures.clear();
    }
}

void LoginThrottle::forgetOld(Record &record, const QDateTime &now) const
{
    while (!record.failures.isEmpty() && record.failures.first().secsTo(now) >= WindowSeconds)
        record.failures.removeFirst();
    if (record.blockedUntil.isValid() && now >= record.blockedUntil)
        record.blockedUntil = QDateTime();
}
