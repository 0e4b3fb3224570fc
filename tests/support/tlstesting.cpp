/*
 * Makes two server identities, each once per process, through a throwaway folder, and connects
 * sockets to loopback over TLS.
 */
#include "tlstesting.h"

#include "servercertificate.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tlstesting {
namespace {

tls::Identity made()
{
    // The folder is deleted when made returns; only the identity in memory is kept.
    QTemporaryDir directory;
    return loadOrCreateCertificate(directory.path()).identity;
}

} // namespace

const tls::Identity &identity()
{
    // A function-local static: made on the first call only, then shared by every later caller.
    static const tls::Identity one = made();
    return one;
}

const tls::Identity &otherIdentity()
{
    static const tls::Identity other = made();
    return other;
}

bool connect(QSslSocket &socket, quint16 port, int timeoutMs, const QHostAddress &from)
{
    if (!from.isNull() && !socket.bind(from))
        return false;
    socket.setSslConfiguration(tls::clientConfiguration());
    socket.connectToHostEncrypted(u"127.0.0.1"_s, port);
    return socket.waitForEncrypted(timeoutMs);
}

} // namespace tlstesting
