#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class Database;

// Replies of queries, kept while the database holds what they were built from: desks ask for the
// same small tables again and again, and building a reply costs far more than sending it. Small
// replies only, and a bounded number of them.
class KeptReplies final
{
public:
    // How many requests have been queued so far (RequestQueue::arrivals()).
    using Arrivals = std::function<quint64()>;
    KeptReplies(Database &database, Arrivals arrivals) : m_database(database), m_arrivals(std::move(arrivals)) {}

    // The reply kept under `key` for a request that arrived as number `arrival` (0: not known);
    // nothing when there is none, or its table may have changed since it was kept. Every kept
    // reply is dropped when the file may have changed by other means than our own writes.
    std::optional<QByteArray> find(const QString &key, quint64 arrival);
    // Keeps `reply` (empty: the query has no rows), built from `table` after find() missed, when
    // it is small enough.
    void keep(const QString &key, const QString &table, const QByteArray &reply);

private:
    struct Kept
    {
        QByteArray reply;
        QString table;
        quint64 written = 0; // the table's written version the reply was built from
    };

    void dropIfChanged(quint64 arrival);

    Database &m_database;
    Arrivals m_arrivals;
    QHash<QString, Kept> m_replies;
    quint64 m_version = 0;      // the database's content version the replies were built from
    quint64 m_lookedBefore = 0; // requests up to this number came before the last look at the file
};
