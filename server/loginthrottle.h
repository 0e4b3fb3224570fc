#pragma once

#include "clock.h"

#include <QHash>
#include <QList>
#include <QString>

// Failed passwords shut out for ten minutes what they were aimed at: five of one name's login
// from one computer, that name there; twenty logins from one computer across all names, the
// whole computer's logins; five initialization passwords from one computer, the initialization
// there. So a teacher's typos do not lock out a colleague at the same desk, and guessing across
// names still stops. Nothing sleeps: refused attempts are answered at once.
class LoginThrottle final
{
public:
    enum class Secret
    {
        Login,         // a name's login password
        Initialization // the one initialization password
    };

    static constexpr int FailuresPerName = 5;
    static constexpr int FailuresPerComputer = 20;
    static constexpr int InitializationFailures = 5;

    explicit LoginThrottle(Clock clock);

    // `name` is the login's; the initialization password has none.
    bool isBlocked(Secret secret, const QString &computer, const QString &name = {});
    void recordFailure(Secret secret, const QString &computer, const QString &name = {});

private:
    struct Record
    {
        QList<QDateTime> failures; // within the window, oldest first
        QDateTime blockedUntil;
    };
    struct Count
    {
        QString key;
        int limit;
    };
    static QList<Count> countsOf(Secret secret, const QString &computer, const QString &name);
    bool blocked(const QString &key, const QDateTime &now);
    void forgetOld(Record &record, const QDateTime &now) const;

    Clock m_clock;
    QHash<QString, Record> m_records;
};
