/*
 * Builds the SQL fragments of the award search. Each value from a user passes through quoted()
 * before it stands between quotes. Reserved texts from proto::reserved are appended as they are.
 */
#include "searchfragments.h"

#include "protocol.h"
#include "requests.h"

using namespace Qt::StringLiterals;

namespace awards {

QString yearFilter(const QString &year)
{
    // With % on both sides, any 年度 containing the year matches: 2025 matches 2025A and 2025B.
    return u" where 年度 like '%"_s + quoted(year) + u"%'"_s;
}

QString allSemestersFilter()
{
    return u" where 年度<>'"_s + proto::reserved::AllYears + u'\'';
}

QString allSemestersSearchSemester()
{
    // Unlike allSemestersFilter, this has no leading space, no column name and no closing quote.
    return u"<>'"_s + proto::reserved::AllYears;
}

QString allAuthorsFilter()
{
    return u" and 姓名<>'"_s + proto::reserved::AllAuthors + u'\'';
}

QString teacherFilter(const QString &name)
{
    return u" and 姓名='"_s + quoted(name) + u'\'';
}

QString allTeachersFilter()
{
    return u" and 姓名<>'"_s + proto::reserved::AllTeachers + u'\'';
}

QString sortOrderFor(SortKey key)
{
    switch (key) {
    case SortKey::Name:
        return u" order by 姓名 asc"_s;
    case SortKey::Semester:
        return u" order by 年度 asc"_s;
    case SortKey::Level:
        return u" order by 奖励等级 asc"_s;
    case SortKey::Id:
        // Id falls through to the default order by id.
        break;
    }
    return u" order by id asc"_s;
}

} // namespace awards
