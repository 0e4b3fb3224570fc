#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

// How both ends speak TLS: 1.3 only. The server's certificate is self-signed, so a desk trusts
// it by its fingerprint, never by a certificate authority.
namespace tls {

struct Identity
{
    QSslCertificate certificate;
    QSslKey key;

    bool isValid() const { return !certificate.isNull() && !key.isNull(); }
};

// SHA-256 of the certificate's DER bytes: 32 upper-case hex pairs joined by ':'.
QString fingerprint(const QSslCertificate &certificate);
// The same form from however a person typed it (case, spaces, with or without ':');
// empty when it is not 64 hex digits.
QString normalizedFingerprint(const QString &text);

QSslConfiguration serverConfiguration(const Identity &identity);
// Checks nothing by itself: the caller compares the fingerprint before it trusts the peer.
QSslConfiguration clientConfiguration();

} // namespace tls
