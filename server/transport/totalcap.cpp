#include "totalcap.h"

TotalCap::Decision TotalCap::consider()
{
    if (m_limit <= 0 || m_sockets.size() < m_limit)
        return {};
    Decision decision{Verdict::Refuse, silentLongest(), tellNow()};
    if (decision.victim) {
        decision.verdict = Verdict::MakeRoom;
        m_sockets.remove(decision.victim);
    }
    return decision;
}

bool TotalCap::tellNow()
{
    if (!m_quietUntil.hasExpired())
        return false;
    m_quietUntil.setRemainingTime(RefusalQuiet);
    return true;
}

void TotalCap::track(QAbstractSocket *socket)
{
    m_sockets.insert(socket, Entry{m_clock.elapsed(), false});
    // The key is forgotten by the pointer's value kept here: by the time destroyed() is emitted the
    // socket is only a QObject, and casting it back would be undefined.
    connect(socket, &QObject::destroyed, this, [this, socket] { m_sockets.remove(socket); });
}

void TotalCap::heard(QAbstractSocket *socket)
{
    const auto entry = m_sockets.find(socket);
    if (entry != m_sockets.end())
        entry->lastHeard = m_clock.elapsed();
}

void TotalCap::loggedIn(QAbstractSocket *socket)
{
    const auto entry = m_sockets.find(socket);
    if (entry != m_sockets.end())
        entry->loggedIn = true;
}

QAbstractSocket *TotalCap::silentLongest() const
{
    QAbstractSocket *found = nullptr;
    qint64 oldest = 0;
    for (auto entry = m_sockets.cbegin(); entry != m_sockets.cend(); ++entry) {
        if (!entry->loggedIn && (!found || entry->lastHeard < oldest)) {
            found = entry.key();
            oldest = entry->lastHeard;
        }
    }
    return found;
}
