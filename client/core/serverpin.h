#pragma once

#include <QString>

// The server certificate this desk trusts, kept as its fingerprint in user/sys_setup.dgg.
// The first connection remembers it; an installer may set it beforehand, and then the first
// connection is checked too. A desk that cannot keep a pin does not connect.
namespace serverpin {

struct StoredPin
{
    QString fingerprint; // "" when nothing is pinned yet
    QString problem;     // why no pin can be kept (the file cannot be read or written); "" when it can
};

// Reads the pin. A file made before pinning gets the element appended after every other one,
// so no element the client reaches by position moves.
StoredPin loadPin(const QString &settingsFile);
// False when the file cannot be written.
bool pin(const QString &settingsFile, const QString &fingerprint);
// The problem of a pin that could not be written.
QString unwritableProblem(const QString &settingsFile);

// What this desk knows of the server's certificate: the page 关于 and the status tooltip show it.
struct PinStatus
{
    enum class State
    {
        NotConnected, // no certificate seen in this run
        Pinned,       // the server showed the pinned certificate
        Mismatch,     // it showed another one; nothing was sent
        Unavailable   // the pin cannot be kept, so no connection is made
    };
    State state = State::NotConnected;
    QString presented; // what the server showed at the last connection
    QString pinned;    // what this desk trusts
};
QString describe(const PinStatus &status);

// The notice of the first connection.
QString firstUseNotice(const QString &fingerprint);
// The message box of a desk that cannot keep its pin: the file and why.
QString unavailableMessage(const QString &problem);
// The message box of a refused server: both fingerprints and what to do.
QString mismatchMessage(const QString &pinned, const QString &presented);
// The warning before a new certificate is trusted: both fingerprints, and the console to compare with.
QString trustWarning(const QString &pinned, const QString &presented);

} // namespace serverpin
