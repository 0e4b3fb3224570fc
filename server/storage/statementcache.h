#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>

#include <deque>
#include <memory>

class QSqlDatabase;

// Prepared statements of one connection, keyed by their SQL text, so a statement seen before is
// not compiled again. Holds a bounded number; the oldest goes first. Cleared before the
// connection closes: a statement must not outlive it.
class StatementCache final
{
public:
    // The prepared, forward-only statement for `sql`; nothing when the database rejects it.
    // Shared, so that a statement pushed out while a command still reads it stays valid.
    std::shared_ptr<QSqlQuery> prepared(const QSqlDatabase &db, const QString &sql);
    void clear();
    qsizetype size() const { return m_queries.size(); }

private:
    QHash<QString, std::shared_ptr<QSqlQuery>> m_queries;
    std::deque<QString> m_order; // oldest first
};
