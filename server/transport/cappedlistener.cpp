#include "cappedlistener.h"

#include <sys/socket.h>
#include <unistd.h>

QHostAddress peerOfDescriptor(qintptr descriptor)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return {};
    const QHostAddress peer(reinterpret_cast<const sockaddr *>(&address));
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : peer;
}

void closeAcceptedDescriptor(qintptr descriptor)
{
    ::close(int(descriptor));
}
