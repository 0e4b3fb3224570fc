#pragma once

#include "clock.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>

// Refusals, and connections closed for being stuck, are made by whoever connects, so the log takes
// only a few of them: a handful per
// computer a minute and a few dozen from all computers together. What is left out is counted and
// told in one line per computer when its minute is over; computers past the ones tracked share
// one such line.
class RefusalLog final
{
public:
    static constexpr int LinesPerComputer = 5;
    static constexpr int LinesInAll = 30;
    static constexpr int ComputersTracked = 100;

    explicit RefusalLog(Clock clock);

    // Whether a refusal from `address` is logged now; when not, it is counted.
    bool admit(const QString &address);

    // The lines that tell what minutes now over left out; `everything` also ends the minutes
    // still running (the server stops).
    QStringList summaries(bool everything = false);

private:
    struct Minute
    {
        qint64 start = 0; // ms since the epoch; 0: none yet
        int logged = 0;
        qint64 left = 0;
    };
    static bool over(const Minute &minute, qint64 now);
    void due(qint64 at) { m_nextLook = std::min(m_nextLook, at); }

    Clock m_clock;
    QHash<QString, Minute> m_computers;
    Minute m_all;        // every computer together
    qint64 m_others = 0; // left out from computers past the ones tracked
    // Until then no minute ends, so summaries() need not look (unless the clock is set back).
    qint64 m_nextLook = 0;
    qint64 m_lastLook = 0;
};
