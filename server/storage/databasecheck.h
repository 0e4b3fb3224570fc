#pragma once

#include <QString>

// Empty when `file` is a sound database holding the server's tables, else what is wrong, in words
// for a log or a terminal. The file is opened read-only and immutable: SQLite takes no lock and
// makes no -wal or -shm file beside it, so a copy or a file about to be restored stays as it is.
QString databaseFileProblem(const QString &file);
