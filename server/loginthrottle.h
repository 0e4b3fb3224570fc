#pragma once

#include "clock.h"

#include <QHash>
#include <QList>
#include <QString>

// Five failed logins or initialization passwords from one address within ten minutes shut that
// address out for ten minutes. Nothing sleeps: refused attempts are answered at once.
class LoginThrottle final
{
public:
    explicit LoginThrottle(Clock clock);

    bool isBlocked(const QString &address);
    void recordFailure(const QString &address);

private:
    struct Record
    {
        QList<QDateTime> failures; // within the window, oldest first
        QDateTime blockedUntil;
    };
    void forgetOld(Record &record, const QDateTime &now) const;

    Clock m_clock;
    QHash<QString, Record> m_records;
};
