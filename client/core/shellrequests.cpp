/*
 * Builds the request texts of the login and initialization pages and the semester and author
 * fragments the shell keeps. Login goes through buildSelectRequest. The others place their fields
 * at the positions of their layout:: structs through placeFields, with Count as the field total.
 * Every typed value inside a statement passes through quoted().
 */
#include "shellrequests.h"

#include "protocol.h"
#include "requestlayout.h"
#include "requests.h"

using namespace Qt::StringLiterals;

QString loginRequest(const QString &user, const QString &password, const QString &semesterFilter)
{
    // The semester filter comes first because it starts with where, and the rest start with and.
    // The 职务 test means an entry whose post is the reserved NoPost text cannot log in.
    return buildSelectRequest(proto::cmd::Login, proto::table::Roster, user, password,
                              {semesterFilter, u" and 姓名='"_s + quoted(user) + u"' and 密码='"_s + quoted(password) +
                                                   u"' and 职务<>'"_s + proto::reserved::NoPost + u'\''});
}

QString loginPasswordChangeRequest(const QString &password, const QString &name, const QString &semester)
{
    using L = layout::ChangeLoginPassword;
    // The where clause names the one semester, so the same name's entries in other semesters keep
    // their passwords.
    return placeFields(L::Count,
                       {{L::Command, proto::cmd::ChangeLoginPassword},
                        {L::Statement, u"update 教师名单表 set 密码='"_s + quoted(password) + u"' where 姓名='"_s +
                                           quoted(name) + u"' and 年度='"_s + quoted(semester) + u'\''}});
}

QString initializationRequest(const QString &password)
{
    using L = layout::Initialize;
    // The password appears twice: raw in its own field and quoted inside the statement.
    return placeFields(L::Count,
                       {{L::Command, proto::cmd::Initialize},
                        {L::Table, proto::table::Settings},
                        {L::Password, password},
                        {L::Statement, u"select * from 系统设置表 where 密码='"_s + quoted(password) + u'\''}});
}

QString setupChangeRequest(const QString &password, const QString &initializerName)
{
    using L = layout::ChangeSetupPassword;
    // The statement has no where clause, so every row of 系统设置表 is changed.
    return placeFields(L::Count, {{L::Command, proto::cmd::ChangeSetupPassword},
                                  {L::Table, proto::table::Settings},
                                  {L::Statement, u"update 系统设置表 set 密码='"_s + quoted(password) +
                                                     u"',录入者姓名='"_s + quoted(initializerName) + u'\''}});
}

QString semesterChoiceRequest(const QString &semester)
{
    using L = layout::SetSemester;
    // The semester is placed as given, without quoted().
    return placeFields(L::Count, {{L::Command, proto::cmd::SetSemester}, {L::Semester, semester}});
}

QString semesterFilterFor(const QString &semester)
{
    // Starts with where, so it must lead the fragments; authorFilterFor starts with and and
    // follows it.
    return u" where 年度='"_s + quoted(semester) + u'\'';
}

QString authorFilterFor(const QString &user)
{
    return u" and 录入者='"_s + quoted(user) + u'\'';
}
