#pragma once

#include <QFile>
#include <QString>

// Files a program makes or appends to in a folder another account may write: a link at the name
// is refused, never followed, and a new file has its mode from its first byte.

enum class NewFileMode
{
    OwnerOnly, // 0600 whatever the umask; on Windows the folder's inherited access
    Shared     // 0666 less the umask
};

// Makes `path`, which must not exist yet (a link there counts as existing), and opens it in
// `file` for writing. Empty, or why not.
QString createNewFile(QFile &file, const QString &path, NewFileMode mode);

// Opens `path` in `file` to append, made (Shared) when missing and `create` is set. False where
// it cannot be opened, a link stands at the name included.
bool openToAppend(QFile &file, const QString &path, bool create);

// Gives the open file `file` the owner and group of `like` (needs root unless they are this
// account's already) and `permissions`. Empty, or why not. Windows keeps the owner.
QString setOwnerAndMode(QFile &file, const QString &like, QFileDevice::Permissions permissions);
