#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <optional>

struct BoundSql;

// The one connection to school.mdb. Used by one thread at a time: the thread that opened it.
// Opening never creates the file, so a missing database is never replaced by an empty one.
class Database final
{
public:
    explicit Database(const QString &path);
    ~Database();
    Q_DISABLE_COPY_MOVE(Database)

    bool open();
    void close(); // on the thread that opened it
    QString errorString() const { return m_error; }

    // Every 24th counted command closes and reopens the connection, retrying every 10 ms until
    // the file opens again. False only when the server stopped meanwhile: nothing may run then.
    [[nodiscard]] bool countCommand();

    // A forward-only result; nothing when the database rejects the statement.
    std::optional<QSqlQuery> query(const BoundSql &sql);
    bool execute(const BoundSql &sql);

    // SQLite's online copy of the open database into a new file.
    bool copyInto(const QString &file);

    // Ends a reopen that is waiting for the file to come back.
    void abortRetries() { m_aborted = true; }

private:
    QString m_path;
    QString m_connection;
    QString m_error;
    int m_counter = 0;
    std::atomic<bool> m_aborted{false};
};
