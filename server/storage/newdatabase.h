#pragma once

#include <QString>

struct NewDatabaseResult
{
    bool created = false;
    QString message; // what was made, or why nothing was
};

// Makes <run directory>/server/school.mdb: the four tables, the settings row whose password is
// the hash of the initialization password in server_setup.ini, and a primary school's choices.
// Never overwrites an existing file.
NewDatabaseResult createDatabase(const QString &runDirectory);
