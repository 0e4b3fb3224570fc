/*
 * Formats certificate fingerprints as upper-case, colon-separated SHA-256 hex, brings typed
 * fingerprints into that same form so the two compare as strings, and builds TLS 1.3-or-later
 * configurations for server and client.
 */
#include "tls.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace tls {

QString fingerprint(const QSslCertificate &certificate)
{
    if (certificate.isNull())
        return {};
    // Each digest byte becomes two hex digits, bytes joined by colons: 0xab, 0x01 gives "AB:01".
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

// Colons and whitespace are ignored anywhere and case does not matter; any other character, or a
// count other than 64 hex digits, gives an empty string.
QString normalizedFingerprint(const QString &text)
{
    QByteArray hex;
    for (const QChar c : text) {
        if (c == u':' || c.isSpace())
            continue;
        const char16_t u = c.toUpper().unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F')))
            return {};
        hex.append(char(u));
    }
    if (hex.size() != 64)
        return {};
    return QString::fromLatin1(QByteArray::fromHex(hex).toHex(':').toUpper());
}

QSslConfiguration serverConfiguration(const Identity &identity)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_3OrLater);
    configuration.setLocalCertificate(identity.certificate);
    configuration.setPrivateKey(identity.key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // desks have no certificates
    return configuration;
}

QSslConfiguration clientConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_3OrLater);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

} // namespace tls
