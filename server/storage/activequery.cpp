/*
 * Finishes the held statement before dropping it, on destruction and before a move replaces it,
 * releasing its result.
 */
#include "activequery.h"

#include <QSqlQuery>

ActiveQuery &ActiveQuery::operator=(ActiveQuery &&other) noexcept
{
    if (this != &other) {
        reset();
        m_query = std::move(other.m_query);
    }
    return *this;
}

ActiveQuery::~ActiveQuery()
{
    reset();
}

void ActiveQuery::reset()
{
    if (m_query)
        m_query->finish();
    m_query.reset();
}
