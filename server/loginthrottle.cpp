/*
 * Keeps a failure history per key in a hash. recordFailure adds the current time under each key
 * from countsOf and starts a ten-minute block once a key reaches its limit. isBlocked reports
 * whether any of those keys is blocked. forgetOld drops failures older than the window and expired
 * blocks on both paths.
 */
#include "loginthrottle.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 WindowSeconds = 10 * 60;
constexpr qint64 BlockSeconds = 10 * 60;
} // namespace

LoginThrottle::LoginThrottle(Clock clock) : m_clock(std::move(clock)) {}

// The counts a failure adds to, each under a key of its own: a name cannot pose as a computer.
QList<LoginThrottle::Count> LoginThrottle::countsOf(Secret secret, const QString &computer, const QString &name)
{
    if (secret == Secret::Initialization)
        return {{u"init\n"_s + computer, InitializationFailures}};
    return {{u"name\n"_s + computer + u'\n' + name, FailuresPerName},
            {u"computer\n"_s + computer, FailuresPerComputer}};
}

bool LoginThrottle::isBlocked(Secret secret, const QString &computer, const QString &name)
{
    const QDateTime now = m_clock();
    const QList<Count> counts = countsOf(secret, computer, name);
    return std::any_of(counts.begin(), counts.end(), [&](const Count &count) { return blocked(count.key, now); });
}

bool LoginThrottle::blocked(const QString &key, const QDateTime &now)
{
    const auto it = m_records.find(key);
    if (it == m_records.end())
        return false;
    if (it->blockedUntil.isValid() && now < it->blockedUntil)
        return true;
    // A key that is not blocked is trimmed, and a record with no failures left is erased so the
    // hash does not grow with every key ever seen.
    forgetOld(*it, now);
    if (it->failures.isEmpty())
        m_records.erase(it);
    return false;
}

void LoginThrottle::recordFailure(Secret secret, const QString &computer, const QString &name)
{
    const QDateTime now = m_clock();
    for (const Count &count : countsOf(secret, computer, name)) {
        Record &record = m_records[count.key];
        forgetOld(record, now);
        record.failures.append(now);
        // Example: the fifth failure of one name within ten minutes blocks it until ten minutes
        // after that failure; the list is emptied, so counting starts from zero once the block
        // ends.
        if (record.failures.size() >= count.limit) {
            record.blockedUntil = now.addSecs(BlockSeconds);
            record.failures.clear();
        }
    }
}

void LoginThrottle::forgetOld(Record &record, const QDateTime &now) const
{
    // A failure exactly 600 seconds old is already out of the window.
    while (!record.failures.isEmpty() && record.failures.first().secsTo(now) >= WindowSeconds)
        record.failures.removeFirst();
    if (record.blockedUntil.isValid() && now >= record.blockedUntil)
        record.blockedUntil = QDateTime();
}
