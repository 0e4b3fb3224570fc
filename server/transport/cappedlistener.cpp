/*
 * Reads an accepted descriptor's peer with getpeername before any Qt socket exists, and closes
 * refused descriptors with the platform's own call.
 */
#include "cappedlistener.h"

#if defined(Q_OS_WIN)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#if defined(Q_OS_WIN)
using AddressSize = int;
#else
using AddressSize = socklen_t;
#endif

} // namespace

QHostAddress peerOfDescriptor(qintptr descriptor)
{
    sockaddr_storage address{};
    AddressSize size = sizeof address;
#if defined(Q_OS_WIN)
    const SOCKET socket = SOCKET(descriptor);
#else
    const int socket = int(descriptor);
#endif
    // A failed lookup gives a null address, which computerOf turns into an empty computer.
    if (::getpeername(socket, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return {};
    const QHostAddress peer(reinterpret_cast<const sockaddr *>(&address));
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : peer;
}

void closeAcceptedDescriptor(qintptr descriptor)
{
#if defined(Q_OS_WIN)
    ::closesocket(SOCKET(descriptor));
#else
    ::close(int(descriptor));
#endif
}
