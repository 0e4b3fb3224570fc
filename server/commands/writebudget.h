#pragma once

#include "clock.h"

#include <QHash>
#include <QString>

// How fast one writer may change data. Every write is logged in a line of its own, so without a
// bound one desk could grow the log fast enough to bring the disk down to its guard and stop
// every desk's writes. A writer may make PerMinute writes at once, and regains them at that rate.
class WriteBudget final
{
public:
    static constexpr int PerMinute = 300;

    explicit WriteBudget(Clock clock);

    // Takes one write of `writer`'s; false when none is left now.
    bool take(const QString &writer);

private:
    struct Bucket
    {
        double writes = PerMinute; // left
        qint64 at = 0;             // ms since the epoch, when `writes` was counted
    };
    double refilled(const Bucket &bucket, qint64 now) const;
    void forgetFull(qint64 now);

    Clock m_clock;
    QHash<QString, Bucket> m_buckets;
};
