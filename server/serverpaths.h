#pragma once

#include <QString>

// The files below <run directory>/server/.
struct ServerPaths
{
    explicit ServerPaths(const QString &runDirectory);

    QString serverDirectory;
    QString database;        // school.mdb
    QString settings;        // server_setup.ini
    QString logDirectory;    // log/
    QString backupDirectory; // DB_BAK/
};
