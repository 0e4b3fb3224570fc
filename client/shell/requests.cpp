/*
 * Assembles request strings for the server: the fields are joined with proto::FieldSeparator, and
 * the last field, or one near the end, carries an SQL statement built from the table name. quoted
 * doubles single quotes for values placed inside quoted SQL text.
 */
#include "requests.h"

#include "protocol.h"

using namespace Qt::StringLiterals;

namespace {

QString joined(const QStringList &fields)
{
    return fields.join(proto::FieldSeparator);
}

} // namespace

QString buildSelectRequest(const QString &command, const QString &table, const QString &first, const QString &second,
                           const QStringList &clauses)
{
    // The clauses are joined with no separator, so {" where a='1'", " and b='2'"} on table T gives
    // "select * from T where a='1' and b='2'".
    return joined({command, table, first, second, u"select * from "_s + table + clauses.join(QString())});
}

QString buildUpdateRequest(const QString &command, const QString &table, const QString &name, const QString &fields,
                           const QString &id, const QString &setClause, const QString &semester, const QString &user)
{
    // An empty field stands between the statement and the semester, which keeps the semester in
    // its field position.
    return joined(
        {command, table, fields, id, name, user, u"update "_s + table + u" set "_s + setClause, QString(), semester});
}

QString buildDeleteRequest(const QString &command, const QString &table, const QString &condition, const QString &user)
{
    return joined({command, table, user, u"delete from "_s + table + condition});
}

QString buildInsertRequest(const QString &command, const QString &table, const QString &name, const QString &password,
                           const QString &columns, const QString &values, const QString &semester, const QString &user)
{
    return joined({command, table, name, password, user,
                   u"insert into "_s + table + u'(' + columns + u")values("_s + values + u')', semester});
}

QString quoted(const QString &value)
{
    QString result = value;
    // For example, O'Neil becomes O''Neil.
    return result.replace(u'\'', u"''"_s);
}
