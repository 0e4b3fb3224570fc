#include "dataversion.h"

#include <sqlite3.h>

qint64 DataVersion::read(sqlite3 *connection)
{
    if (connection != m_connection) {
        forget();
        if (!connection ||
            sqlite3_prepare_v2(connection, "PRAGMA data_version", -1, &m_statement, nullptr) != SQLITE_OK)
            return -1;
        m_connection = connection;
    }
    const qint64 count = sqlite3_step(m_statement) == SQLITE_ROW ? sqlite3_column_int64(m_statement, 0) : -1;
    sqlite3_reset(m_statement);
    return count;
}

void DataVersion::forget()
{
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_connection = nullptr;
}
