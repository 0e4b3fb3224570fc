#include "addresscap.h"

AddressCap::Verdict AddressCap::consider(const QHostAddress &peer)
{
    if (m_limit <= 0 || m_counts.value(peer) < m_limit)
        return Verdict::Admit;
    QDeadlineTimer &quiet = m_quietUntil[peer];
    if (!quiet.hasExpired())
        return Verdict::RefuseAgain;
    quiet.setRemainingTime(RefusalQuiet);
    return Verdict::Refuse;
}

void AddressCap::track(QAbstractSocket *socket, const QHostAddress &peer)
{
    ++m_counts[peer];
    // The cap is the context: sockets that outlive it count for nothing any more.
    connect(socket, &QObject::destroyed, this, [this, peer] {
        const auto count = m_counts.find(peer);
        if (count == m_counts.end())
            return;
        if (--*count == 0)
            m_counts.erase(count);
    });
}
