#include "requests.h"

#include "protocol.h"
#include "requestlayout.h"

using namespace Qt::StringLiterals;

QString joinRequest(const QStringList &fields)
{
    return fields.join(proto::FieldSeparator);
}

QString buildSelectRequest(const QString &command, const QString &table, const QString &first, const QString &second,
                           const QStringList &clauses)
{
    using L = layout::Select;
    QStringList fields(L::Count);
    fields[L::Command] = command;
    fields[L::Table] = table;
    fields[L::First] = first;
    fields[L::Second] = second;
    fields[L::Statement] = u"select * from "_s + table + clauses.join(QString());
    return joinRequest(fields);
}

QString buildUpdateRequest(const QString &command, const QString &table, const QString &name, const QString &columns,
                           const QString &id, const QString &setClause, const QString &semester, const QString &user)
{
    using L = layout::Modify;
    QStringList fields(L::Count);
    fields[L::Command] = command;
    fields[L::Table] = table;
    fields[L::Columns] = columns;
    fields[L::Id] = id;
    fields[L::Name] = name;
    fields[L::User] = user;
    fields[L::Statement] = u"update "_s + table + u" set "_s + setClause;
    fields[L::Semester] = semester;
    return joinRequest(fields);
}

QString buildDeleteRequest(const QString &command, const QString &table, const QString &condition, const QString &user)
{
    using L = layout::Delete;
    QStringList fields(L::Count);
    fields[L::Command] = command;
    fields[L::Table] = table;
    fields[L::User] = user;
    fields[L::Statement] = u"delete from "_s + table + condition;
    return joinRequest(fields);
}

QString buildInsertRequest(const QString &command, const QString &table, const QString &name, const QString &password,
                           const QString &columns, const QString &values, const QString &semester, const QString &user)
{
    using L = layout::Insert;
    QStringList fields(L::Count);
    fields[L::Command] = command;
    fields[L::Table] = table;
    fields[L::Name] = name;
    fields[L::Password] = password;
    fields[L::User] = user;
    fields[L::Statement] = u"insert into "_s + table + u'(' + columns + u")values("_s + values + u')';
    fields[L::Semester] = semester;
    return joinRequest(fields);
}

QString quoted(const QString &value)
{
    QString result = value;
    return result.replace(u'\'', u"''"_s);
}
