#include "folderowner.h"

// Windows has no root that would follow another account's links into system files: a service's
// folder is reached with the rights of whoever runs the program.
OwnerSwitch actAsOwnerOf(const QString &)
{
    return {};
}

QString otherOwnerForRoot(const QString &)
{
    return {};
}
