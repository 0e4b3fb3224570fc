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

// Loads both files, or makes them when both are missing (ECDSA P-256, SHA-256 signature).
ServerCertificate loadOrCreateCertificate(const QString &serverDirectory);
