/*
 * Decides whether a parsed statement is the one form a given command may send. shapes maps each
 * command text to a check. Each check lists small pure tests of kind and table, select list,
 * conditions, and assigned or inserted columns, and firstFailure reports the first one that
 * failed, in list order. checkShape refuses commands missing from the map and, once the form
 * passes, hands the statement to checkWrittenValues for the values it writes.
 */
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

// One allowed condition: a column with the operators it may use.
struct ConditionRule
{
    QString column;
    QList<Op> ops;
};

const QString BadShape = u"语句格式不符"_s;

// The checks are cheap and pure, so each command runs them all and reports the first reason.
Outcome firstFailure(std::initializer_list<Outcome> outcomes)
{
    // List order decides which reason wins when several checks fail; an empty list succeeds.
    for (const Outcome &outcome : outcomes) {
        if (outcome.failed())
            return outcome;
    }
    return Outcome::success();
}

Outcome kindAndTable(const Statement &s, Kind kind, const QString &table)
{
    if (s.kind != kind)
        return Outcome::failure(BadShape);
    // A wrong kind gets the general reason; a wrong table is named in it.
    return s.table == table ? Outcome::success() : Outcome::failure(u"不允许的表：%1"_s.arg(s.table));
}

// Every condition must fit a rule; with `exact`, every rule is used exactly once.
Outcome conditions(const Statement &s, const QList<ConditionRule> &rules, bool exact)
{
    QList<qsizetype> used;
    for (const Condition &c : s.where) {
        // find_if takes the first rule matching both column and operator. With exact, login's
        // semester =, name =, password = and post <> use indices 0 to 3 and pass; a second name =
        // finds index 1 again and fails, and leaving one out fails the count. Without exact, rules
        // may repeat or go unused.
        const auto rule = std::find_if(rules.begin(), rules.end(), [&c](const ConditionRule &r) {
            return r.column == c.column && r.ops.contains(c.op);
        });
        const qsizetype index = rule - rules.begin();
        if (rule == rules.end() || (exact && used.contains(index)))
            return Outcome::failure(u"不允许的条件：%1"_s.arg(c.column));
        used.append(index);
    }
    return exact && used.size() != rules.size() ? Outcome::failure(u"条件不全"_s) : Outcome::success();
}

Outcome idCondition(const Statement &s)
{
    // The parser already forces a key-column condition to be = integer, so one condition on that
    // column is enough here.
    const bool byId = s.where.size() == 1 && s.where.first().column == col::Id;
    return byId ? Outcome::success() : Outcome::failure(u"只能按编号（id=整数）指定一行"_s);
}

Outcome noWhere(const Statement &s)
{
    return s.where.isEmpty() ? Outcome::success() : Outcome::failure(u"不允许带条件"_s);
}

Outcome selectList(const Statement &s, bool distinct, const QStringList &columns, const QString &orderBy)
{
    // Columns are compared as ordered lists, with empty meaning *. readRoster and readAwards pass
    // the statement's own orderBy, so any order by passes there.
    return s.distinct == distinct && s.columns == columns && s.orderBy == orderBy ? Outcome::success()
                                                                                  : Outcome::failure(BadShape);
}

// Each column at most once, all required ones present, nothing outside required and optional.
Outcome columnSet(const QStringList &given, const QStringList &required, const QStringList &optional = {})
{
    // Membership is checked before repeats. indexOf finds the first occurrence, so for [a, b, a]
    // it returns 0 at i = 2 and a is reported as repeated.
    for (qsizetype i = 0; i < given.size(); ++i) {
        if (!required.contains(given[i]) && !optional.contains(given[i]))
            return Outcome::failure(u"不允许的列：%1"_s.arg(given[i]));
        if (given.indexOf(given[i]) != i)
            return Outcome::failure(u"列重复：%1"_s.arg(given[i]));
    }
    for (const QString &column : required) {
        if (!given.contains(column))
            return Outcome::failure(u"缺少列：%1"_s.arg(column));
    }
    return Outcome::success();
}

Outcome assignments(const Statement &s, const QStringList &required, const QStringList &optional = {})
{
    QStringList given;
    // Only the assigned column names matter here; their order is free.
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

Outcome readRoster(const Statement &s)
{
    // Semester accepts any text operator and name accepts = or <>; a condition on any other column
    // is refused.
    return firstFailure({kindAndTable(s, Kind::Select, table::Roster), selectList(s, false, {}, s.orderBy),
                         conditions(s, {{col::Semester, AnyText}, {col::Name, {Op::Equal, Op::NotEqual}}}, false)});
}

Outcome readAwards(const Statement &s)
{
    const QList<ConditionRule> rules{
        {col::Semester, AnyText}, {col::Author, {Op::Equal}}, {col::Name, {Op::Equal, Op::NotEqual}}};
    return firstFailure({kindAndTable(s, Kind::Select, table::Awards), selectList(s, false, {}, s.orderBy),
                         conditions(s, rules, false)});
}

// A post condition may only name the post that can never log in.
Outcome postIsNoPost(const Statement &s)
{
    // Conditions on other columns pass, as does a where without a post condition; only a post
    // value other than NoPost fails.
    const bool noPost = std::all_of(s.where.begin(), s.where.end(), [](const Condition &c) {
        return c.column != col::Post || c.value.text == proto::reserved::NoPost;
    });
    return noPost ? Outcome::success() : Outcome::failure(u"不允许的条件：%1"_s.arg(col::Post));
}

// Only staff with a post may log in, so the post condition is part of the shape.
Outcome login(const Statement &s)
{
    const QList<ConditionRule> rules{{col::Semester, {Op::Equal}},
                                     {col::Name, {Op::Equal}},
                                     {col::Password, {Op::Equal}},
                                     {col::Post, {Op::NotEqual}}};
    // exact makes all four conditions required once each, so a login always excludes the NoPost
    // post.
    return firstFailure({kindAndTable(s, Kind::Select, table::Roster), selectList(s, false, {}, {}),
                         conditions(s, rules, true), postIsNoPost(s)});
}

Outcome readNameList(const Statement &s)
{
    // Only select distinct name, ordered by name, with exactly one semester like condition is
    // accepted.
    return firstFailure({kindAndTable(s, Kind::Select, table::Roster), selectList(s, true, {col::Name}, col::Name),
                         conditions(s, {{col::Semester, {Op::Like}}}, true)});
}

// Answered to anyone, so it tells nothing about any other post.
Outcome readNoPostNames(const Statement &s)
{
    // The post must equal NoPost, so only those names are answered.
    return firstFailure({kindAndTable(s, Kind::Select, table::Roster), selectList(s, true, {col::Name}, col::Name),
                         conditions(s, {{col::Semester, {Op::Equal}}, {col::Post, {Op::Equal}}}, true),
                         postIsNoPost(s)});
}

Outcome readAmounts(const Statement &s)
{
    // The three columns must be listed in exactly this order, and no where is allowed.
    return firstFailure({kindAndTable(s, Kind::Select, table::WorkCategories),
                         selectList(s, false, {col::Id, col::AwardLevel, col::Amount}, {}), noWhere(s)});
}

Outcome changeSetupPassword(const Statement &s)
{
    // Both columns must be set and no where is allowed, so the update applies to every settings
    // row.
    return firstFailure({kindAndTable(s, Kind::Update, table::Settings),
                         assignments(s, {col::Password, col::Initializer}), noWhere(s)});
}

Outcome changeAmount(const Statement &s)
{
    return firstFailure(
        {kindAndTable(s, Kind::Update, table::WorkCategories), assignments(s, {col::Amount}), idCondition(s)});
}

Outcome changeLoginPassword(const Statement &s)
{
    // Only the password may change, for the row picked by name and semester together.
    return firstFailure({kindAndTable(s, Kind::Update, table::Roster), assignments(s, {col::Password}),
                         conditions(s, {{col::Name, {Op::Equal}}, {col::Semester, {Op::Equal}}}, true)});
}

Outcome insertName(const Statement &s)
{
    // All eight columns are required on insert; none is optional.
    return firstFailure({kindAndTable(s, Kind::Insert, table::Roster),
                         columnSet(s.columns, rosterFields() + QStringList{col::Right, col::Password})});
}

// 权限 is never part of a change, and 密码 may be left out to keep the stored one.
Outcome modifyName(const Statement &s)
{
    return firstFailure({kindAndTable(s, Kind::Update, table::Roster), assignments(s, rosterFields(), {col::Password}),
                         idCondition(s)});
}

Outcome deleteName(const Statement &s)
{
    // The parser already makes a delete carry a where, so only the id rule is checked here.
    return firstFailure({kindAndTable(s, Kind::Delete, table::Roster), idCondition(s)});
}

Outcome insertAward(const Statement &s)
{
    return firstFailure(
        {kindAndTable(s, Kind::Insert, table::Awards), columnSet(s.columns, awardFields() + QStringList{col::Author})});
}

Outcome modifyAward(const Statement &s)
{
    // All six award fields must be set, and the author column cannot be changed.
    return firstFailure({kindAndTable(s, Kind::Update, table::Awards), assignments(s, awardFields()), idCondition(s)});
}

Outcome deleteAward(const Statement &s)
{
    return firstFailure({kindAndTable(s, Kind::Delete, table::Awards), idCondition(s)});
}

// The server reads whole tables of its own for these two; their statements are never run.
Outcome notRun(const Statement &)
{
    // Any statement passes the form check, but checkShape still runs checkWrittenValues on it.
    return Outcome::success();
}

using ShapeCheck = Outcome (*)(const Statement &);

const QHash<QString, ShapeCheck> &shapes()
{
    using namespace proto::cmd;
    // Built once, on the first call. For a command missing here, value returns a null function
    // pointer.
    static const QHash<QString, ShapeCheck> table{
        {ReadRoster, readRoster},
        {ReadAwards, readAwards},
        {ReadWorkCategories, notRun},
        {Login, login},
        {ReadNameList, readNameList},
        {ReadNoPostNames, readNoPostNames},
        {ReadAmounts, readAmounts},
        {Initialize, notRun},
        {ChangeSetupPassword, changeSetupPassword},
        {ChangeAmount, changeAmount},
        {ChangeLoginPassword, changeLoginPassword},
        {InsertName, insertName},
        {ModifyName, modifyName},
        {DeleteName, deleteName},
        {InsertAward, insertAward},
        {ModifyAward, modifyAward},
        {DeleteAward, deleteAward},
    };
    return table;
}

} // namespace

Outcome checkShape(const QString &command, const Statement &statement)
{
    const ShapeCheck check = shapes().value(command);
    if (!check)
        return Outcome::failure(u"此命令不接受语句"_s);
    const Outcome shape = check(statement);
    // Values are checked only after the form passes, so a form failure is reported first.
    return shape.failed() ? shape : checkWrittenValues(statement);
}
