#include "privatefiles.h"

#include "privatefile.h"
#include "serverpaths.h"

#include <QDir>
#include <QStringList>

using namespace Qt::StringLiterals;

void keepServerFilesPrivate(const ServerPaths &paths)
{
    // SQLite gives the -wal and -shm it makes the database's mode, at the moment it opens it.
    QStringList files{paths.settings, paths.database, paths.database + u"-wal"_s, paths.database + u"-shm"_s,
                      paths.database + u"-journal"_s};
    const QDir copies(paths.backupDirectory);
    for (const QString &name : copies.entryList({u"*.mdb"_s}, QDir::Files | QDir::Hidden))
        files.append(copies.filePath(name));
    for (const QString &file : std::as_const(files))
        withdrawOthersAccess(file);
}
