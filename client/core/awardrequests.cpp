/*
 * Builds the select, insert, update and delete requests for the awards table through the shared
 * request builders. Each text value is quoted, and an id must pass isRowId before it goes bare
 * into a statement.
 */
#include "awardrequests.h"

#include "protocol.h"
#include "requests.h"
#include "wholenumbers.h"

using namespace Qt::StringLiterals;

namespace awards {
namespace {

// This column order must match the values list in addAwardRequest, which puts the current semester
// and user last.
const QString ColumnsWritten = u"姓名,职务,奖励名称,奖励等级,对应奖金,年度,录入者"_s;

QString quotedValue(const QString &value)
{
    // Wraps quoted()'s result in single quotes, so each value stands as a string literal in the
    // statement.
    return u'\'' + quoted(value) + u'\'';
}

} // namespace

QString awardSelectRequest(const SearchFilters &filters)
{
    // The four filter fragments go in this order: semester, author, name, sort.
    return buildSelectRequest(proto::cmd::ReadAwards, proto::table::Awards, {}, {},
                              {filters.semesterFilter, filters.authorFilter, filters.nameFilter, filters.sortOrder});
}

QString addAwardRequest(const ClientState &state, const AwardInput &input)
{
    const QStringList values{quotedValue(input.name),       quotedValue(input.post),
                             quotedValue(input.awardName),  quotedValue(input.level),
                             quotedValue(input.amount),     quotedValue(state.currentSemester),
                             quotedValue(state.全_当前用户)};
    return buildInsertRequest(proto::cmd::InsertAward, proto::table::Awards, input.name, {}, ColumnsWritten,
                              values.join(u','), state.currentSemester, state.全_当前用户);
}

std::optional<QString> changeAwardRequest(const ClientState &state, const QString &id, const AwardInput &input)
{
    if (!isRowId(id))
        return std::nullopt;
    // 录入者 is left as it is and 年度 becomes the current semester. The checked id ends the where
    // clause bare.
    const QString assignments = u"姓名="_s + quotedValue(input.name) + u",职务="_s + quotedValue(input.post) +
                                u",奖励名称="_s + quotedValue(input.awardName) + u",奖励等级="_s +
                                quotedValue(input.level) + u",对应奖金="_s + quotedValue(input.amount) + u",年度="_s +
                                quotedValue(state.currentSemester) + u" where id="_s + id;
    return buildUpdateRequest(proto::cmd::ModifyAward, proto::table::Awards, input.name, u"*"_s, id, assignments,
                              state.currentSemester, state.全_当前用户);
}

std::optional<QString> deleteAwardRequest(const ClientState &state, const QString &id)
{
    if (!isRowId(id))
        return std::nullopt;
    // The delete's condition holds only the checked id, so exactly that row is named.
    return buildDeleteRequest(proto::cmd::DeleteAward, proto::table::Awards, u" where id="_s + id, state.全_当前用户);
}

} // namespace awards
