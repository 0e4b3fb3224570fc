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

// Makes the folder `path` when it is missing, with the owner, group and mode of the folder `like`
// (the owner needs root unless it is this account's). A folder already there is left as it is; a
// link or a file at the name is refused. Empty, or why not. Windows keeps the inherited access.
QString makeFolderLike(const QString &path, const QString &like);

// Writes what `file` holds through to the disk. After a rename, syncFolder() makes the new name
// last too (Windows needs no second step).
bool syncToDisk(QFile &file);

// Copies what is left of `from` into `to` and syncs `to` to the disk. Empty, or why not.
QString copyContent(QFile &from, QFile &to);
bool syncFolder(const QString &folder);
