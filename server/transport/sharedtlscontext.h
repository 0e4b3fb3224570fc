#pragma once

#include <memory>

class QObject;
class QSslContext;
class QSslSocket;

// One TLS context for all the connections of a listener. Qt makes one for each socket (OpenSSL's
// context with its own copy of the certificate, key and cipher tables: some 12 KiB that every
// idle connection kept, and more churned in each handshake); every socket of a listener has the
// same configuration, so the context of the first handshake serves all the others. Network thread.
class SharedTlsContext final
{
public:
    // A socket was made for an accepted connection; its handshake has not begun.
    void adopt(QSslSocket *socket) const;
    // The socket's handshake began, with a context of its own if it had none: the first such
    // context is kept for every socket after, and given to those of `listener` still waiting.
    void begun(QSslSocket *socket, const QObject *listener);
    // The listener is gone: the next may have another identity.
    void forget() { m_context.reset(); }

private:
    std::shared_ptr<QSslContext> m_context;
};
