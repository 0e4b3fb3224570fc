#pragma once

#include "dataversion.h"

#include <QString>

struct sqlite3;

// A second connection to the database file that stays open, idle, while the main one is closed
// and opened again. SQLite keeps a file's shared state (the write-ahead log, its index mapped in
// memory, the file's locks) only while some connection of the process has the file open; with
// this one open, a reopen finds all of it in place instead of checkpointing, deleting, creating
// and mapping it again. In write-ahead mode it holds a shared lock on the file, so no other
// connection of ours takes itself for the last one and removes the log from under it.
class FileAnchor final
{
public:
    FileAnchor() = default;
    ~FileAnchor() { close(); }
    FileAnchor(const FileAnchor &) = delete;
    FileAnchor &operator=(const FileAnchor &) = delete;

    // `uri` as the main connection opened it. False leaves it closed: reopens only cost more.
    bool open(const QString &uri);
    // Writes the log back into the file held first: a file moved or replaced meanwhile gets its
    // changes all the same (see writeBackLog()).
    void close();
    bool isOpen() const { return m_connection != nullptr; }

    // Whether the path still names the file this connection has open: false once it was moved
    // away, deleted or replaced. The log kept beside the path belongs to the file held here, so
    // a connection to any other file there must not be opened while this one stays open.
    bool holdsFileAtPath() const;

    // SQLite's count of commits by other connections, the main one included, as seen from here:
    // it goes on across reopens of the main connection. -1 when closed or unreadable.
    qint64 dataVersion();

private:
    sqlite3 *m_connection = nullptr;
    DataVersion m_dataVersion;
};

// Writes everything in the connection's write-ahead log into its file and empties the log; a
// no-op in rollback mode. SQLite does this itself when the last connection closes, but not for a
// file that has moved since: it would leave the log beside the path, to be read with whatever
// file comes there next, and the moved file without its latest changes.
void writeBackLog(sqlite3 *connection);

// Whether the path of a connection's main file names another file, or none, by now. Systems on
// which an open database file cannot be moved say no.
bool fileMovedSinceOpen(sqlite3 *connection);
