#include "statementshapes.h"

#include "protocol.h"
#include "schema.h"
#include "writtenvalues.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

using Op = Condition::Op;
using Kind = Statement::Kind;
namespace col = schema::col;
namespace table = proto::table;

struct ConditionRule
{
    QString column;
    QList<Op> ops;
};

const QString BadShape = u"语句格式不符"_s;

// The checks are cheap and pure, so each command runs them all and reports the first reason.
QString firstReason(std::initializer_list<QString> reasons)
{
    for (const QString &reason : reasons) {
        if (!reason.isEmpty())
            return reason;
    }
    return {};
}

QString kindAndTable(const Statement &s, Kind kind, const QString &table)
{
    if (s.kind != kind)
        return BadShape;
    return s.table == table ? QString() : u"不允许的表：%1"_s.arg(s.table);
}

// Every condition must fit a rule; with `exact`, every rule is used exactly once.
QString conditions(const Statement &s, const QList<ConditionRule> &rules, bool exact)
{
    QList<qsizetype> used;
    for (const Condition &c : s.where) {
        const auto rule = std::find_if(rules.begin(), rules.end(), [&c](const ConditionRule &r) {
            return r.column == c.column && r.ops.contains(c.op);
        });
        const qsizetype index = rule - rules.begin();
        if (rule == rules.end() || (exact && used.contains(index)))
            return u"不允许的条件：%1"_s.arg(c.column);
        used.append(index);
    }
    return exact && used.size() != rules.size() ? u"条件不全"_s : QString();
}

QString idCondition(const Statement &s)
{
    const bool byId = s.where.size() == 1 && s.where.first().column == col::Id;
    return byId ? QString() : u"只能按编号（id=整数）指定一行"_s;
}

QString noWhere(const Statement &s)
{
    return s.where.isEmpty() ? QString() : u"不允许带条件"_s;
}

QString selectList(const Statement &s, bool distinct, const QStringList &columns, const QString &orderBy)
{
    return s.distinct == distinct && s.columns == columns && s.orderBy == orderBy ? QString() : BadShape;
}

// Each column at most once, all required ones present, nothing outside required and optional.
QString columnSet(const QStringList &given, const QStringList &required, const QStringList &optional = {})
{
    for (qsizetype i = 0; i < given.size(); ++i) {
        if (!required.contains(given[i]) && !optional.contains(given[i]))
            return u"不允许的列：%1"_s.arg(given[i]);
        if (given.indexOf(given[i]) != i)
            return u"列重复：%1"_s.arg(given[i]);
    }
    for (const QString &column : required) {
        if (!given.contains(column))
            return u"缺少列：%1"_s.arg(column);
    }
    return {};
}

QString assignments(const Statement &s, const QStringList &required, const QStringList &optional = {})
{
    QStringList given;
    for (const Assignment &a : s.assignments)
        given.append(a.column);
    return columnSet(given, required, optional);
}

QStringList rosterFields()
{
    return {col::Name, col::Post, col::SubjectGroup, col::Duty, col::Semester, col::Author};
}

QStringList awardFields()
{
    return {col::Name, col::Post, col::AwardName, col::AwardLevel, col::Amount, col::Semester};
}

const QList<Op> AnyText{Op::Equal, Op::NotEqual, Op::Like};

QString readRoster(const Statement &s)
{
    return firstReason({kindAndTable(s, Kind::Select, table::Roster), selectList(s, false, {}, s.orderBy),
                        conditions(s, {{col::Semester, AnyText}, {col::Name, {Op::Equal, Op::NotEqual}}}, false)});
}

QString readAwards(const Statement &s)
{
    const QList<ConditionRule> rules{
        {col::Semester, AnyText}, {col::Author, {Op::Equal}}, {col::Name, {Op::Equal, Op::NotEqual}}};
    return firstReason({kindAndTable(s, Kind::Select, table::Awards), selectList(s, false, {}, s.orderBy),
                        conditions(s, rules, false)});
}

// Only staff with a post may log in, so the post condition is part of the shape.
QString login(const Statement &s)
{
    const QList<ConditionRule> rules{{col::Semester, {Op::Equal}},
                                     {col::Name, {Op::Equal}},
                                     {col::Password, {Op::Equal}},
                                     {col::Post, {Op::NotEqual}}};
    const bool postRule = std::all_of(s.where.begin(), s.where.end(), [](const Condition &c) {
        return c.column != col::Post || c.value.text == proto::reserved::NoPost;
    });
    return firstReason({kindAndTable(s, Kind::Select, table::Roster), selectList(s, false, {}, {}),
                        conditions(s, rules, true), postRule ? QString() : u"不允许的条件：%1"_s.arg(col::Post)});
}

QString readNameList(const Statement &s)
{
    return firstReason({kindAndTable(s, Kind::Select, table::Roster), selectList(s, true, {col::Name}, col::Name),
                        conditions(s, {{col::Semester, {Op::Like}}}, true)});
}

QString readAmounts(const Statement &s)
{
    return firstReason({kindAndTable(s, Kind::Select, table::WorkCategories),
                        selectList(s, false, {col::Id, col::AwardLevel, col::Amount}, {}), noWhere(s)});
}

QString changeSetupPassword(const Statement &s)
{
    return firstReason({kindAndTable(s, Kind::Update, table::Settings),
                        assignments(s, {col::Password, col::Initializer}), noWhere(s)});
}

QString changeAmount(const Statement &s)
{
    return firstReason(
        {kindAndTable(s, Kind::Update, table::WorkCategories), assignments(s, {col::Amount}), idCondition(s)});
}

QString changeLoginPassword(const Statement &s)
{
    return firstReason({kindAndTable(s, Kind::Update, table::Roster), assignments(s, {col::Password}),
                        conditions(s, {{col::Name, {Op::Equal}}, {col::Semester, {Op::Equal}}}, true)});
}

QString insertName(const Statement &s)
{
    return firstReason({kindAndTable(s, Kind::Insert, table::Roster),
                        columnSet(s.columns, rosterFields() + QStringList{col::Right, col::Password})});
}

// 权限 is never part of a change, and 密码 may be left out to keep the stored one.
QString modifyName(const Statement &s)
{
    return firstReason({kindAndTable(s, Kind::Update, table::Roster), assignments(s, rosterFields(), {col::Password}),
                        idCondition(s)});
}

QString deleteName(const Statement &s)
{
    return firstReason({kindAndTable(s, Kind::Delete, table::Roster), idCondition(s)});
}

QString insertAward(const Statement &s)
{
    return firstReason(
        {kindAndTable(s, Kind::Insert, table::Awards), columnSet(s.columns, awardFields() + QStringList{col::Author})});
}

QString modifyAward(const Statement &s)
{
    return firstReason({kindAndTable(s, Kind::Update, table::Awards), assignments(s, awardFields()), idCondition(s)});
}

QString deleteAward(const Statement &s)
{
    return firstReason({kindAndTable(s, Kind::Delete, table::Awards), idCondition(s)});
}

// The server reads whole tables of its own for these two; their statements are never run.
QString notRun(const Statement &)
{
    return {};
}

using ShapeCheck = QString (*)(const Statement &);

const QHash<QString, ShapeCheck> &shapes()
{
    using namespace proto::cmd;
    static const QHash<QString, ShapeCheck> table{
        {ReadRoster, readRoster},     {ReadAwards, readAwards},
        {ReadWorkCategories, notRun}, {Login, login},
        {ReadNameList, readNameList}, {ReadAmounts, readAmounts},
        {Initialize, notRun},         {ChangeSetupPassword, changeSetupPassword},
        {ChangeAmount, changeAmount}, {ChangeLoginPassword, changeLoginPassword},
        {InsertName, insertName},     {ModifyName, modifyName},
        {DeleteName, deleteName},     {InsertAward, insertAward},
        {ModifyAward, modifyAward},   {DeleteAward, deleteAward},
    };
    return table;
}

} // namespace

QString checkShape(const QString &command, const Statement &statement)
{
    const ShapeCheck check = shapes().value(command);
    if (!check)
        return u"此命令不接受语句"_s;
    const QString reason = check(statement);
    return reason.isEmpty() ? checkWrittenValues(statement) : reason;
}
