#pragma once

#include <QString>

// The server certificate this desk trusts, kept as its fingerprint in user/sys_setup.dgg.
// The first connection remembers it; an installer may set it beforehand, and then the first
// connection is checked too.
namespace serverpin {

// "" when nothing is pinned yet (or the file has no place for it).
QString pinnedFingerprint(const QString &settingsFile);
// False when the file has no element for it: older settings files; the desk then trusts anew
// at every connection and says so.
bool pin(const QString &settingsFile, const QString &fingerprint);

// The notice of the first connection, and of every one when the pin cannot be kept.
QString firstUseNotice(const QString &fingerprint, bool pinned);
// The message box of a refused server: both fingerprints and what to do.
QString mismatchMessage(const QString &pinned, const QString &presented, const QString &settingsFile);

} // namespace serverpin
