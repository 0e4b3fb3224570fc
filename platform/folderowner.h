#pragma once

#include <QString>

// Root working in a folder that another account owns takes on that account first: whatever that
// account planted there (a link to a system file, a folder elsewhere) then leads only where it
// could reach itself, and everything made there is that account's. For good: the process never
// gets root back.
struct OwnerSwitch
{
    bool switched = false; // now running as the folder's owner
    QString account;       // the owner's name (or number), for messages
    QString error;         // why the switch failed; nothing was changed then
};

// Nothing to do (and nothing done) unless running as root and the folder is another account's
// (or a link another account made).
OwnerSwitch actAsOwnerOf(const QString &folder);

// The account that owns `folder` when this program runs as root and the folder (or a link at its
// name) is another account's; empty otherwise, also where it does not exist.
QString otherOwnerForRoot(const QString &folder);
