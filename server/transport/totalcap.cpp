#include "totalcap.h"

#include <utility>

TotalCap::Decision TotalCap::consider(const QString &computer)
{
    if (m_limit <= 0 || m_sockets.size() < m_limit)
        return {};
    Decision decision{m_waiting.isEmpty() ? Verdict::AllLoggedIn : Verdict::NoneToClose, nullptr, tellNow()};
    const Waiting *most = nullptr;
    for (const Waiting &waiting : std::as_const(m_waiting)) {
        if (!most || waiting.size() > most->size())
            most = &waiting;
    }
    // The newcomer is the newest of its computer: when that computer holds the most, it goes itself.
    const auto own = m_waiting.constFind(computer);
    const size_t newcomers = (own == m_waiting.cend() ? 0 : own->size()) + 1;
    if (!most || most->size() <= size_t(FewConnections) || newcomers >= most->size())
        return decision;
    decision.verdict = Verdict::MakeRoom;
    decision.victim = most->rbegin()->second;
    forget(decision.victim);
    return decision;
}

bool TotalCap::tellNow()
{
    if (!m_quietUntil.hasExpired())
        return false;
    m_quietUntil.setRemainingTime(RefusalQuiet);
    return true;
}

void TotalCap::track(QAbstractSocket *socket, const QString &computer)
{
    const Entry entry{computer, ++m_accepted, false};
    m_sockets.insert(socket, entry);
    m_waiting[computer].emplace(entry.order, socket);
    // The key is forgotten by the pointer's value kept here: by the time destroyed() is emitted the
    // socket is only a QObject, and casting it back would be undefined.
    connect(socket, &QObject::destroyed, this, [this, socket] { forget(socket); });
}

void TotalCap::loggedIn(QAbstractSocket *socket)
{
    const auto entry = m_sockets.find(socket);
    if (entry == m_sockets.end() || entry->loggedIn)
        return;
    stopWaiting(*entry);
    entry->loggedIn = true;
}

void TotalCap::forget(QAbstractSocket *socket)
{
    const auto entry = m_sockets.find(socket);
    if (entry == m_sockets.end())
        return;
    if (!entry->loggedIn)
        stopWaiting(*entry);
    m_sockets.erase(entry);
}

void TotalCap::stopWaiting(const Entry &entry)
{
    const auto waiting = m_waiting.find(entry.computer);
    if (waiting == m_waiting.end())
        return;
    waiting->erase(entry.order);
    if (waiting->empty())
        m_waiting.erase(waiting);
}
