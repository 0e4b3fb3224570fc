#pragma once

#include <QDateTime>
#include <QString>

// `--restore FILE`: a copy of the database takes the place of school.mdb while no server uses the
// folder. The copy is checked first and installed whole, with the owner and mode of the database
// it replaces. That database moves aside with its -wal, -shm and -journal files into a dated
// folder below server/恢复前/, so nothing is lost and no stale log is replayed onto the copy.
// Run by root on a folder the service's account owns, the restore becomes that account before it
// touches the folder (the copy is opened first); it never follows a link it finds there.
struct RestoreResult
{
    bool restored = false;
    QString message;
};

RestoreResult restoreDatabase(const QString &runDirectory, const QString &copyFile, const QDateTime &now);
