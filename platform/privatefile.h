#pragma once

#include <QString>

// Files only their owner may read or change (the server's private key): made so from their first
// byte, and checked before use, as ssh checks its keys.

// Creates the empty file, which must not exist yet, readable and writable by its owner alone: mode
// 0600 whatever the umask on Unix; on Windows an owner-only access list, protected from the
// folder's inherited entries, given to CreateFile. Empty, or why it could not be made.
QString createPrivateFile(const QString &path);

// Why a file is not this account's alone; all empty when it is (or cannot be looked at: the open
// that follows says why).
struct FileExposure
{
    // "的权限是 0644", "属于用户 x，而服务器以用户 y 运行", "的访问控制允许 Everyone 读取"
    QString what;   // empty when private
    QString file;   // the file judged: a link is judged by the file it leads to
    QString remedy; // the command that makes it private
};

FileExposure privateFileExposure(const QString &path);

// A file of this account's that others may read or change loses the group's and others' rights;
// a mode that gives others nothing is kept, and a link is left alone. True when the mode changed.
// Windows: nothing changes (files take their folder's access list).
bool withdrawOthersAccess(const QString &path);
