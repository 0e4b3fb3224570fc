#pragma once

#include <QString>
#include <QStringList>

// The files below <run directory>/server/.
struct ServerPaths
{
    explicit ServerPaths(const QString &runDirectory);

    QString serverDirectory;
    QString database;        // school.mdb
    QString settings;        // server_setup.ini
    QString logDirectory;    // log/
    QString backupDirectory; // DB_BAK/
    QString lock;            // server.lock: held by the one program using the folder, a server or a restore
    QString replacedDirectory; // 恢复前/: databases a restore put aside, one dated folder each
};

// Makes log/ and DB_BAK/ where they are missing, with the owner and mode of the server's folder.
// What could not be made, in words.
QStringList makeServerFolders(const ServerPaths &paths);
