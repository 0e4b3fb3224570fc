/*
 * Builds request texts by joining fields with the protocol's field separator, with the SQL carried
 * as text and values quoted in SQL style. Award replies are read back by splitting on the award
 * separator into rows of eight values. writtenInFlight checks that names read back after a crash
 * keep the order of acknowledged writes followed by in-flight ones.
 */
#include "systemrequests.h"

#include "protocol.h"
#include "systemrun.h"

using namespace Qt::StringLiterals;

namespace sysreq {
namespace {

QString quoted(const QString &value)
{
    // Makes a SQL string literal by doubling each single quote: O'Neil becomes 'O''Neil'.
    return u'\'' + QString(value).replace(u'\'', u"''"_s) + u'\'';
}

QString joined(const QStringList &fields)
{
    return fields.join(proto::FieldSeparator);
}

constexpr int AwardColumns = 8;
// Position of 奖励名称 within a row of eight values.
constexpr int AwardNameColumn = 3;

} // namespace

QString login(const QString &name, const QString &password, const QString &semester)
{
    // The name and password go both as their own fields and inside the WHERE clause.
    return joined({proto::cmd::Login, proto::table::Roster, name, password,
                   u"select * from 教师名单表 where 年度="_s + quoted(semester) + u" and 姓名="_s + quoted(name) +
                       u" and 密码="_s + quoted(password) + u" and 职务<>'非职务教师'"_s});
}

QString loginSuccess()
{
    return u"教导处主任"_s + proto::reply::LoginSuccess;
}

QString nameList()
{
    // Compares 年度 against only the first four characters of SystemRun::Semester, so rows of any
    // semester whose 年度 contains those characters match.
    return joined({proto::cmd::ReadNameList, proto::table::Roster, QString(),
                   u"select distinct 姓名 from 教师名单表 where 年度 like '%"_s + SystemRun::Semester.left(4) +
                       u"%' order by 姓名 asc"_s});
}

QString noPostNames(const QString &semester)
{
    return joined({proto::cmd::ReadNoPostNames, proto::table::Roster, QString(),
                   u"select distinct 姓名 from 教师名单表 where 年度="_s + quoted(semester) +
                       u" and 职务='非职务教师' order by 姓名 asc"_s});
}

QString workCategories()
{
    return joined({proto::cmd::ReadWorkCategories, proto::table::WorkCategories, QString(), QString(),
                   u"select * from 工作类别表"_s});
}

QString readAwards(const QString &semester)
{
    return joined(
        {proto::cmd::ReadAwards, proto::table::Awards, QString(), QString(),
         u"select * from 绩效考核表 where 年度="_s + quoted(semester) + u" and 姓名<>'非全部教师' order by id asc"_s});
}

QString insertAward(const QString &user, const QString &awardName, const QString &semester)
{
    // Seven values in the column order of the insert below; the user fills both 姓名 and 录入者.
    const QStringList values{quoted(user), u"'教导处主任'"_s, quoted(awardName), u"'校级一等奖'"_s,
                             u"'60'"_s,    quoted(semester),  quoted(user)};
    return joined({proto::cmd::InsertAward, proto::table::Awards, user, QString(), user,
                   u"insert into 绩效考核表(姓名,职务,奖励名称,奖励等级,对应奖金,年度,录入者)values("_s +
                       values.join(u',') + u')',
                   semester});
}

QString modifyAward(const QString &user, qint64 id, const QString &awardName, const QString &amount,
                    const QString &semester)
{
    // The id goes both as its own field and in the WHERE clause.
    return joined({proto::cmd::ModifyAward, proto::table::Awards, u"*"_s, QString::number(id), user, user,
                   u"update 绩效考核表 set 姓名="_s + quoted(user) + u",职务='教导处主任',奖励名称="_s +
                       quoted(awardName) + u",奖励等级='校级一等奖',对应奖金="_s + quoted(amount) + u",年度="_s +
                       quoted(semester) + u" where id="_s + QString::number(id),
                   QString(), semester});
}

QString deleteAward(const QString &user, qint64 id)
{
    return joined({proto::cmd::DeleteAward, proto::table::Awards, user,
                   u"delete from 绩效考核表 where id="_s + QString::number(id)});
}

QList<QStringList> awardRows(const QString &reply)
{
    // A single row has a separator after each of its eight values, so splitting gives nine parts
    // with the last one empty; dropping that leaves eight, one row. An empty reply splits into one
    // empty part and so yields no rows.
    QStringList values = reply.split(proto::sep::Awards);
    if (values.isEmpty() || !values.constLast().isEmpty())
        return {}; // every value, the last one too, is followed by the separator
    values.removeLast();
    // A count that is not a multiple of eight cannot be whole rows, so the reply is not read as
    // awards.
    if (values.size() % AwardColumns != 0)
        return {};
    QList<QStringList> rows;
    for (qsizetype row = 0; row < values.size(); row += AwardColumns)
        rows.append(values.mid(row, AwardColumns));
    return rows;
}

QStringList awardNames(const QString &reply)
{
    QStringList names;
    for (const QStringList &row : awardRows(reply))
        names.append(row[AwardNameColumn]);
    return names;
}

std::optional<QStringList> writtenInFlight(const QStringList &names, const QStringList &acknowledged,
                                           const QStringList &inFlight)
{
    // With acknowledged [a,b] and inFlight [c,d,e]: names [a,b,c] give [c], names [a,b] give an
    // empty list, while [a,c], [a,b,d] or [a,b,c,d,e,f] give nullopt.
    if (names.size() < acknowledged.size() || names.mid(0, acknowledged.size()) != acknowledged)
        return std::nullopt;
    const QStringList written = names.mid(acknowledged.size());
    // mid clamps, so when more names were written than were in flight, the shorter slice differs
    // and the order counts as broken.
    if (written != inFlight.mid(0, written.size()))
        return std::nullopt;
    return written;
}

} // namespace sysreq
