/*
 * Opens, probes and closes the idle second connection and reads its data version. It also provides
 * the checkpoint and moved-file tests that both it and the main connection use.
 */
#include "fileanchor.h"

#include <sqlite3.h>

bool FileAnchor::open(const QString &uri)
{
    close();
    sqlite3 *connection = nullptr;
    const int opened =
        sqlite3_open_v2(uri.toUtf8().constData(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    sqlite3_busy_timeout(connection, 5000);
    // A first read opens the log and takes the shared lock; no transaction stays open after it.
    if (opened != SQLITE_OK ||
        sqlite3_exec(connection, "PRAGMA user_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(connection);
        return false;
    }
    m_connection = connection;
    return true;
}

void FileAnchor::close()
{
    if (!m_connection)
        return;
    // The statement goes before the close: sqlite3_close refuses a connection that still has
    // unfinalized statements.
    m_dataVersion.forget();
    writeBackLog(m_connection);
    sqlite3_close(m_connection);
    m_connection = nullptr;
}

qint64 FileAnchor::dataVersion()
{
    return m_dataVersion.read(m_connection);
}

bool FileAnchor::holdsFileAtPath() const
{
    return m_connection && !fileMovedSinceOpen(m_connection);
}

void writeBackLog(sqlite3 *connection)
{
    if (connection)
        sqlite3_wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

bool fileMovedSinceOpen(sqlite3 *connection)
{
    int moved = 0;
    // A null connection, or a file-control call that fails, counts as not moved.
    return connection && sqlite3_file_control(connection, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
           moved != 0;
}
