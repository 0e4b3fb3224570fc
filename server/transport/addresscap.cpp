/*
 * Counts live sockets per computer and decides admission against the limit. A computer at its
 * limit gets Refuse at most once per RefusalQuiet and RefuseAgain otherwise.
 */
#include "addresscap.h"

AddressCap::Verdict AddressCap::consider(const QString &computer)
{
    if (m_limit <= 0 || m_counts.value(computer) < m_limit)
        return Verdict::Admit;
    // operator[] inserts an expired timer for a computer refused for the first time, so that
    // refusal is told.
    QDeadlineTimer &quiet = m_quietUntil[computer];
    if (!quiet.hasExpired())
        return Verdict::RefuseAgain;
    quiet.setRemainingTime(RefusalQuiet);
    return Verdict::Refuse;
}

void AddressCap::track(QAbstractSocket *socket, const QString &computer)
{
    ++m_counts[computer];
    // The cap is the context: sockets that outlive it count for nothing any more.
    connect(socket, &QObject::destroyed, this, [this, computer] {
        const auto count = m_counts.find(computer);
        if (count == m_counts.end())
            return;
        if (--*count == 0)
            m_counts.erase(count);
    });
}
