#pragma once

#include "tls.h"

#include <QString>

// The server's key pair and self-signed certificate in <run directory>/server/: made once when
// neither file is there, kept from then on, so desks that pinned its fingerprint keep trusting it.
struct ServerCertificate
{
    tls::Identity identity; // invalid when `error` is set
    bool created = false;   // made by this call
    QString error;          // why there is none; an existing file is never replaced

    QString fingerprint() const { return tls::fingerprint(identity.certificate); }
};

QString certificatePath(const QString &serverDirectory); // server.crt
QString keyPath(const QString &serverDirectory);         // server.key, readable by its owner only

// Loads both files, or makes them when both are missing (ECDSA P-256, SHA-256 signature). A key
// that others than its owner may read or change (or a link to one) is refused, as ssh refuses it.
ServerCertificate loadOrCreateCertificate(const QString &serverDirectory);

// The fingerprint of the certificate kept in the folder; only reads, and makes nothing when there
// is none. Empty, with `error` saying why, when it cannot be read.
struct KeptFingerprint
{
    QString fingerprint;
    QString error;
};
KeptFingerprint keptFingerprint(const QString &serverDirectory);
