#pragma once

#include <QtGlobal>

struct sqlite3;
struct sqlite3_stmt;

// SQLite's count of other connections' commits on one connection (PRAGMA data_version), read
// through a statement kept prepared: desks' reads look at it often.
class DataVersion final
{
public:
    DataVersion() = default;
    ~DataVersion() { forget(); }
    DataVersion(const DataVersion &) = delete;
    DataVersion &operator=(const DataVersion &) = delete;

    // -1 when there is no connection or the count cannot be read.
    qint64 read(sqlite3 *connection);
    // Before the connection closes: a statement left prepared would keep it open.
    void forget();

private:
    sqlite3 *m_connection = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};
