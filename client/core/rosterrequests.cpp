/*
 * Builds the roster's requests from the generic shapes of requests.h. Each user value passes
 * through quoted and is wrapped in single quotes before it enters a statement. The current
 * semester and 全_当前用户 from ClientState fill the semester and user fields. The name-list and
 * no-post requests place their fields directly with their own layouts.
 */
#include "rosterrequests.h"

#include "awardsearch.h"
#include "clientstate.h"
#include "pinyin.h"
#include "protocol.h"
#include "requestlayout.h"
#include "requests.h"

using namespace Qt::StringLiterals;

namespace roster {
namespace {

// This column order must match the order of values in addRosterRequest and importRosterRequest.
const QString RosterColumns = u"姓名,职务,学科组,兼任,年度,录入者,权限,密码"_s;

// '<v1>','<v2>',...,'<vn>' with every value's quotes doubled.
QString quotedValues(std::initializer_list<QString> values)
{
    QStringList quotedList;
    for (const QString &value : values)
        quotedList.append(quoted(value));
    return u"'"_s + quotedList.join(u"','"_s) + u"'"_s;
}

// For example, assignment("姓名", "O'Neil") gives 姓名='O''Neil'.
QString assignment(const QString &column, const QString &value)
{
    return column + u"='"_s + quoted(value) + u"'"_s;
}

} // namespace

QString defaultPassword(const QString &cleanedName)
{
    return pinyinInitials(cleanedName);
}

QString readRosterRequest(const SearchFilters &filters)
{
    // The award sort is the award page's own: 奖励等级 is no column of 教师名单表.
    return buildSelectRequest(proto::cmd::ReadRoster, proto::table::Roster, {}, {},
                              {filters.semesterFilter, filters.nameFilter, awards::sortOrderFor(awards::SortKey::Id)});
}

QString addRosterRequest(const RosterEntry &entry, const ClientState &state)
{
    const QString values = quotedValues(
        {entry.name, entry.post, entry.group, entry.duty, entry.semester, entry.author, entry.right, entry.password});
    return buildInsertRequest(proto::cmd::InsertName, proto::table::Roster, entry.name, entry.password, RosterColumns,
                              values, state.currentSemester, state.全_当前用户);
}

QString modifyRosterRequest(const QString &key, const RosterEntry &entry, const ClientState &state)
{
    QStringList assignments{assignment(u"姓名"_s, entry.name),     assignment(u"职务"_s, entry.post),
                            assignment(u"学科组"_s, entry.group),  assignment(u"兼任"_s, entry.duty),
                            assignment(u"年度"_s, entry.semester), assignment(u"录入者"_s, entry.author)};
    // An empty password leaves 密码 out of the update, so the stored one is kept rather than set
    // blank.
    if (!entry.password.isEmpty())
        assignments.append(assignment(u"密码"_s, entry.password));
    // key goes into the statement unquoted, so it must be a bare numeric id; deleteRosterRequest
    // does the same.
    const QString setClause = assignments.join(u',') + u" where id="_s + key;
    return buildUpdateRequest(proto::cmd::ModifyName, proto::table::Roster, entry.name, u"*"_s, key, setClause,
                              state.currentSemester, state.全_当前用户);
}

QString deleteRosterRequest(const QString &key, const ClientState &state)
{
    return buildDeleteRequest(proto::cmd::DeleteName, proto::table::Roster, u" where id="_s + key, state.全_当前用户);
}

QString importRosterRequest(const ImportRow &row, const ClientState &state)
{
    // A 密码 cell without Chinese characters (blank, or letters) would leave an empty password that
    // anyone could log in with: such a row gets the default password of its name instead.
    QString password = pinyinInitials(row[7]);
    if (password.isEmpty())
        password = defaultPassword(row[0]);
    // Columns 0 to 6 of the row follow the order of RosterColumns, with the checked password last.
    const QString values = quotedValues({row[0], row[1], row[2], row[3], row[4], row[5], row[6], password});
    return buildInsertRequest(proto::cmd::InsertName, proto::table::Roster, row[0], state.currentSemester,
                              RosterColumns, values, state.currentSemester, state.全_当前用户);
}

QString workCategoriesRequest()
{
    return buildSelectRequest(proto::cmd::ReadWorkCategories, proto::table::WorkCategories);
}

QString nameListRequest(const ClientState &state)
{
    using L = layout::ReadNameList;
    // The first four characters of the current semester, matched with like '%…%', select every 年度
    // containing them; distinct lists a name only once across those semesters.
    return placeFields(L::Count, {{L::Command, proto::cmd::ReadNameList},
                                  {L::Table, proto::table::Roster},
                                  {L::User, state.全_当前用户},
                                  {L::Statement, u"select distinct 姓名 from 教师名单表 where 年度 like '%"_s +
                                                     state.currentSemester.left(4) + u"%' order by 姓名 asc"_s}});
}

QString noPostNamesRequest(const ClientState &state)
{
    using L = layout::ReadNoPostNames;
    // Unlike the name list, this matches the current semester exactly, and 职务 must equal
    // proto::reserved::NoPost as stored.
    return placeFields(L::Count,
                       {{L::Command, proto::cmd::ReadNoPostNames},
                        {L::Table, proto::table::Roster},
                        {L::User, state.全_当前用户},
                        {L::Statement, u"select distinct 姓名 from 教师名单表 where 年度='"_s + state.currentSemester +
                                           u"' and 职务='"_s + proto::reserved::NoPost + u"' order by 姓名 asc"_s}});
}

} // namespace roster
