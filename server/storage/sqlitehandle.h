#pragma once

class QSqlDatabase;
struct sqlite3;

// The SQLite connection under an open Qt connection; null when the driver is not SQLite's.
sqlite3 *sqliteHandle(const QSqlDatabase &database);
