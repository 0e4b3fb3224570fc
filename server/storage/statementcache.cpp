#include "statementcache.h"

#include <QSqlDatabase>

namespace {
// The shapes the statement checks accept give a few dozen texts; the bound keeps a desk that
// varies its statements from growing the cache.
constexpr qsizetype MaxStatements = 64;
} // namespace

std::shared_ptr<QSqlQuery> StatementCache::prepared(const QSqlDatabase &db, const QString &sql)
{
    std::shared_ptr<QSqlQuery> found = m_queries.value(sql);
    if (found && found.use_count() == 2) // here and in the cache: nobody reads it
        return found;
    auto query = std::make_shared<QSqlQuery>(db);
    query->setForwardOnly(true);
    if (!query->prepare(sql))
        return nullptr;
    // Still being read by a command that runs the same text again: this one use is not kept.
    if (found)
        return query;
    if (m_queries.size() >= MaxStatements) {
        m_queries.remove(m_order.front());
        m_order.pop_front();
    }
    m_order.push_back(sql);
    m_queries.insert(sql, query);
    return query;
}

void StatementCache::clear()
{
    m_queries.clear();
    m_order.clear();
}
