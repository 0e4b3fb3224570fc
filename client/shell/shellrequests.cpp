/*
 * Builds the shell's requests for login, login password change, initialization, setup password
 * change and semester choice. The login goes through buildSelectRequest; the others are joined by
 * hand with "@@" between fields. The two filter helpers supply leading "where" and "and" clauses
 * that the login request chains.
 */
#include "shellrequests.h"

#include "protocol.h"
#include "requests.h"

using namespace Qt::StringLiterals;

QString loginRequest(const QString &user, const QString &password, const QString &semesterFilter)
{
    // The semester filter comes first because it opens the "where"; the name, password and post
    // conditions then follow as "and" clauses.
    return buildSelectRequest(proto::cmd::Login, proto::table::Roster, user, password,
                              {semesterFilter, u" and 姓名='"_s + quoted(user) + u"' and 密码='"_s + quoted(password) +
                                                   u"' and 职务<>'"_s + proto::reserved::NoPost + u'\''});
}

QString loginPasswordChangeRequest(const QString &password, const QString &name, const QString &semester)
{
    return proto::cmd::ChangeLoginPassword + u"@@update 教师名单表 set 密码='"_s + quoted(password) +
           u"' where 姓名='"_s + quoted(name) + u"' and 年度='"_s + quoted(semester) + u'\'';
}

QString initializationRequest(const QString &password)
{
    return proto::cmd::Initialize + u"@@系统设置表@@"_s + password + u"@@select * from 系统设置表 where 密码='"_s +
           quoted(password) + u'\'';
}

QString setupChangeRequest(const QString &password, const QString &initializerName)
{
    return proto::cmd::ChangeSetupPassword + u"@@系统设置表@@update 系统设置表 set 密码='"_s + quoted(password) +
           u"',录入者姓名='"_s + quoted(initializerName) + u'\'';
}

QString semesterChoiceRequest(const QString &semester)
{
    return proto::cmd::SetSemester + proto::FieldSeparator + semester;
}

// For example, semester S gives " where 年度='S'".
QString semesterFilterFor(const QString &semester)
{
    return u" where 年度='"_s + quoted(semester) + u'\'';
}

QString authorFilterFor(const QString &user)
{
    return u" and 录入者='"_s + quoted(user) + u'\'';
}
