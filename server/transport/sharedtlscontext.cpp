#include "sharedtlscontext.h"

#include <QSslSocket>

// Qt lets a context be handed to a socket only through its private part (as its own HTTP
// connections share theirs); with a TLS backend that has no such context it does nothing.
#include <QtNetwork/private/qsslsocket_p.h>

void SharedTlsContext::adopt(QSslSocket *socket) const
{
    if (m_context)
        QSslSocketPrivate::checkSettingSslContext(socket, m_context);
}

void SharedTlsContext::begun(QSslSocket *socket, const QObject *listener)
{
    if (m_context)
        return;
    m_context = QSslSocketPrivate::sslContext(socket);
    if (!m_context)
        return;
    // A burst of connections is accepted before the first handshake begins.
    const auto waiting = listener->findChildren<QSslSocket *>(Qt::FindDirectChildrenOnly);
    for (QSslSocket *other : waiting) {
        if (other->mode() == QSslSocket::UnencryptedMode)
            adopt(other);
    }
}
