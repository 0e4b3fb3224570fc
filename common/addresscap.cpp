/*
 * Counts the open connections of each peer address and judges each new one against the limit. A
 * refused peer starts a quiet period, so only its first refusal in that time is reported. The
 * header's listener closes refused descriptors, and it hands admitted sockets to track, which
 * holds their count until they are destroyed.
 */
#include "addresscap.h"

#include <sys/socket.h>
#include <unistd.h>

AddressCap::Verdict AddressCap::consider(const QHostAddress &peer)
{
    if (m_limit <= 0 || m_counts.value(peer) < m_limit)
        return Verdict::Admit;
    // operator[] inserts a timer the first time a peer is over its cap. Only a Refuse re-arms the
    // timer, so RefuseAgain follows until RefusalQuiet runs out.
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

QHostAddress peerOfDescriptor(qintptr descriptor)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return {};
    const QHostAddress peer(reinterpret_cast<const sockaddr *>(&address));
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    // Turning a mapped IPv4 address into plain IPv4 makes a machine count under one key whether it
    // came in over IPv4 or IPv6.
    return isV4 ? QHostAddress(v4) : peer;
}

void closeAcceptedDescriptor(qintptr descriptor)
{
    ::close(int(descriptor));
}
