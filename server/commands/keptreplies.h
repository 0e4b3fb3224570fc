#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

class Database;

// Replies of queries, kept while the database holds what they were built from: desks ask for the
// same small tables again and again, and building a reply costs far more than sending it. Small
// replies only, and a bounded number of them.
class KeptReplies final
{
public:
    explicit KeptReplies(Database &database) : m_database(database) {}

    // The reply kept under `key`; nothing when there is none, or the database may have changed
    // since it was kept (then every kept reply is dropped).
    std::optional<QByteArray> find(const QString &key);
    // Keeps `reply` (empty: the query has no rows), built after find() missed, when it is small
    // enough.
    void keep(const QString &key, const QByteArray &reply);

private:
    void dropIfChanged();

    Database &m_database;
    QHash<QString, QByteArray> m_replies;
    quint64 m_version = 0; // the database's content version the replies were built from
};
