#pragma once

#include "activequery.h"
#include "dataversion.h"
#include "fileanchor.h"
#include "journalmode.h"
#include "statementcache.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <atomic>

struct BoundSql;
struct sqlite3;

// The one connection to school.mdb. Used by one thread at a time: the thread that opened it.
// Opening never creates the file, so a missing database is never replaced by an empty one.
class Database final
{
public:
    Database(const QString &path, JournalMode journal);
    ~Database();
    Q_DISABLE_COPY_MOVE(Database)

    bool open();
    // On the thread that opened it. Writes every committed change into school.mdb itself first,
    // so the file is complete on its own while the server is stopped.
    void close();
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }

    // Every 24th counted command closes and reopens the connection, retrying every 10 ms until
    // the file opens again. False only when the server stopped meanwhile: nothing may run then.
    [[nodiscard]] bool countCommand();

    // A forward-only result of a statement kept prepared between calls; empty when the database
    // rejects the statement.
    ActiveQuery query(const BoundSql &sql);
    bool execute(const BoundSql &sql);

    // Changes whenever what the file holds may have changed since the last call: after a
    // statement of ours that is not a select and names no table, after a reopen, and after
    // another program's commit.
    quint64 contentVersion();
    // The same without looking for other programs' commits: what changed it here only.
    quint64 ownContentVersion() const { return m_contentVersion; }
    // Changes whenever a statement of ours that is not a select ran on `table`.
    quint64 writtenVersion(const QString &table) const { return m_written.value(table); }

    // Ends a reopen that is waiting for the file to come back.
    void abortRetries() { m_aborted = true; }

private:
    bool applyJournal(sqlite3 *connection, bool anchored);
    qint64 mainDataVersion();
    void disconnect(); // for the reopen: SQLite's own checkpoint at close is enough there

    QString m_path;
    QString m_connection;
    JournalMode m_journal;
    QString m_error;
    StatementCache m_statements;
    FileAnchor m_anchor;         // keeps the file's shared state through reopens
    sqlite3 *m_handle = nullptr; // SQLite's own connection under the open main one
    DataVersion m_mainCount;
    int m_counter = 0;
    quint64 m_contentVersion = 0;
    quint64 m_writes = 0;              // statements of ours that were not selects
    QHash<QString, quint64> m_written; // per table, the number of the last of them on it
    qint64 m_dataVersion = -1; // SQLite's count of other connections' commits, as last read
    std::atomic<bool> m_aborted{false};
};
