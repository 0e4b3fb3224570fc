/*
 * Writes one checked Statement in two forms through one walk. toBoundSql gives SQLite text with
 * quoted names, upper-case keywords and a ? for each value, collecting the values in order;
 * displayText gives lower-case keywords with values inline. write walks the statement's parts in
 * the order the text needs, and the writer's overrides decide the spelling. Because BoundWriter
 * appends a value each time it writes a ?, the order of the calls in write is the order of the
 * bound values.
 */
#include "boundsql.h"

#include "protocol.h"
#include "schema.h"
#include "visibletext.h"

using namespace Qt::StringLiterals;

namespace {

// How one statement is written out: names quoted for SQLite with placeholders for the values,
// or as the client wrote it with the values inline (and passwords hidden) for people to read.
struct Writer
{
    explicit Writer(bool spacedOperators) : spaced(spacedOperators) {}
    virtual ~Writer() = default;
    // Whether = and <> get spaces around them; like is a word and always has spaces.
    const bool spaced;
    virtual QString name(const QString &name) const = 0;
    virtual QString value(const QString &column, const SqlValue &value) = 0;
    virtual QString keyword(const char *word) const = 0;
    // The sort of "order by <column> asc".
    virtual QString orderTerms(const Statement &s) const { return name(s.orderBy) + u' ' + keyword("asc"); }
};

// A bound writer gives " = " for Equal, a display writer "="; an op outside the switch gives empty
// text.
QString operatorText(const Writer &w, Condition::Op op)
{
    const QString space = w.spaced ? u" "_s : QString();
    switch (op) {
    case Condition::Op::Equal:
        return space + u'=' + space;
    case Condition::Op::NotEqual:
        return space + u"<>"_s + space;
    case Condition::Op::Like:
        return u' ' + w.keyword("like") + u' ';
    }
    return {};
}

QString joinedNames(Writer &w, const QStringList &columns)
{
    QStringList names;
    for (const QString &column : columns)
        names.append(w.name(column));
    return names.join(u',');
}

// With conditions on a and b the bound form is ' WHERE "a" = ? AND "b" = ?'; the leading space
// lets callers append it straight after the table.
QString whereText(Writer &w, const QList<Condition> &where)
{
    if (where.isEmpty())
        return {};
    QStringList parts;
    for (const Condition &c : where)
        parts.append(w.name(c.column) + operatorText(w, c.op) + w.value(c.column, c.value));
    return u' ' + w.keyword("where") + u' ' + parts.join(u' ' + w.keyword("and") + u' ');
}

QString write(Writer &w, const Statement &s)
{
    const QString table = w.name(s.table);
    switch (s.kind) {
    case Statement::Kind::Select: {
        QString text = w.keyword("select") + u' ' + (s.distinct ? w.keyword("distinct") + u' ' : QString()) +
                       (s.columns.isEmpty() ? u"*"_s : joinedNames(w, s.columns)) + u' ' + w.keyword("from") + u' ' +
                       table + whereText(w, s.where);
        if (!s.orderBy.isEmpty())
            text += u' ' + w.keyword("order by") + u' ' + w.orderTerms(s);
        return text;
    }
    case Statement::Kind::Insert: {
        QStringList values;
        // Each value is written with its column's name, so the display writer can hide it by
        // column.
        for (qsizetype i = 0; i < s.values.size(); ++i)
            values.append(w.value(s.columns.value(i), s.values[i]));
        return w.keyword("insert into") + u' ' + table + u'(' + joinedNames(w, s.columns) + u')' + w.keyword("values") +
               u'(' + values.join(u',') + u')';
    }
    case Statement::Kind::Update: {
        QStringList parts;
        // Assignments use the Equal operator text, so their spacing matches the where clause.
        for (const Assignment &a : s.assignments)
            parts.append(w.name(a.column) + operatorText(w, Condition::Op::Equal) + w.value(a.column, a.value));
        return w.keyword("update") + u' ' + table + u' ' + w.keyword("set") + u' ' + parts.join(u',') +
               whereText(w, s.where);
    }
    case Statement::Kind::Delete:
        return w.keyword("delete from") + u' ' + table + whereText(w, s.where);
    }
    return {};
}

struct BoundWriter final : Writer
{
    BoundWriter() : Writer(true) {}
    QVariantList values;

    // Names come from the schema, never from the request; quoting keeps them plain identifiers.
    QString name(const QString &name) const override { return u'"' + name + u'"'; }
    QString keyword(const char *word) const override { return QString::fromLatin1(word).toUpper(); }
    // Names sort by their pinyin; award levels as the school listed them in 工作类别表 (unlisted
    // ones last), which is not the order of their characters either.
    QString orderTerms(const Statement &s) const override
    {
        const QString pinyin = name(s.orderBy) + u" COLLATE "_s + QLatin1StringView(PinyinCollation) + u" ASC"_s;
        // For the name column the whole sort is the pinyin collation.
        if (s.orderBy == schema::col::Name)
            return pinyin;
        // Any other column, and the award level outside the awards table, sorts by its plain
        // value.
        if (s.orderBy != schema::col::AwardLevel || s.table != proto::table::Awards)
            return name(s.orderBy) + u" ASC"_s;
        const QString level = name(schema::col::AwardLevel);
        // The subquery finds the smallest id of a row in the work category table whose level
        // equals this row's; an empty level never matches, so it yields NULL.
        const QString listed = u"(SELECT min(l.%1) FROM %2 AS l WHERE l.%3 <> '' AND l.%3 = %4.%3)"_s.arg(
            name(schema::col::Id), name(proto::table::WorkCategories), level, name(s.table));
        // coalesce turns NULL into the largest 64-bit integer. Example: levels listed at ids 3 and
        // 7 sort as 3, then 7, then every unlisted level; rows with the same key sort by the
        // pinyin of their level.
        return u"coalesce(%1, 9223372036854775807) ASC, "_s.arg(listed) + pinyin;
    }
    QString value(const QString &, const SqlValue &value) override
    {
        // Integers bind as integers and every other value as text; each call appends, so the list
        // follows the placeholders' order.
        values.append(value.kind == SqlValue::Kind::Integer ? QVariant(value.integer) : QVariant(value.text));
        return u"?"_s;
    }
};

struct DisplayWriter final : Writer
{
    DisplayWriter() : Writer(false) {}
    QString name(const QString &name) const override { return name; }
    QString keyword(const char *word) const override { return QString::fromLatin1(word); }
    QString value(const QString &column, const SqlValue &value) override
    {
        if (value.kind == SqlValue::Kind::Integer)
            return QString::number(value.integer);
        // Quotes are doubled before the text is escaped, so the shown value reads as an SQL string
        // literal.
        const QString text = column == schema::col::Password ? u"******"_s : value.text;
        // A value is client text: it reaches the log and the console escaped and cut.
        return u'\'' + visibleText(QString(text).replace(u'\'', u"''"_s)) + u'\'';
    }
};

} // namespace

BoundSql toBoundSql(const Statement &statement)
{
    BoundWriter writer;
    const QString sql = write(writer, statement);
    // writer.values is read only after write returns, when every placeholder has added its value.
    return {sql, writer.values, statement.table};
}

QString displayText(const Statement &statement)
{
    DisplayWriter writer;
    // Each call uses a fresh writer; a DisplayWriter collects no values.
    return write(writer, statement);
}
