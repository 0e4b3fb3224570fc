#pragma once

#include "awardsearch.h"
#include "clientstate.h"

#include <QString>

#include <optional>

namespace awards {

// What the edit group holds when a record is added or changed; the name is already cleaned.
struct AwardInput
{
    QString name;
    QString post;
    QString awardName;
    QString level;
    QString amount;
};

// "select * from 绩效考核表" and the four fragments of the search, in their fixed order.
QString awardSelectRequest(const SearchFilters &filters);

// Records always get currentSemester and the user as author. Values are quoted().
QString addAwardRequest(const ClientState &state, const AwardInput &input);

// Nothing when the id is not a row id: it stands unquoted in the statement.
std::optional<QString> changeAwardRequest(const ClientState &state, const QString &id, const AwardInput &input);
std::optional<QString> deleteAwardRequest(const ClientState &state, const QString &id);

} // namespace awards
