#pragma once

#include <memory>

class QSqlQuery;

// A cached statement while one command reads its result. Going out of scope resets it, so no
// half-read result keeps a read transaction open, which would keep the write-ahead log from
// being written back. Empty when the statement was rejected.
class ActiveQuery final
{
public:
    ActiveQuery() = default;
    explicit ActiveQuery(std::shared_ptr<QSqlQuery> query) : m_query(std::move(query)) {}
    ActiveQuery(ActiveQuery &&other) noexcept = default;
    ActiveQuery &operator=(ActiveQuery &&other) noexcept;
    ActiveQuery(const ActiveQuery &) = delete;
    ActiveQuery &operator=(const ActiveQuery &) = delete;
    ~ActiveQuery();

    explicit operator bool() const { return m_query != nullptr; }
    QSqlQuery *operator->() const { return m_query.get(); }

private:
    void reset();

    std::shared_ptr<QSqlQuery> m_query;
};
