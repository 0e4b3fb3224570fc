/*
 * Builds the server's request strings. Each builder pairs its values with positions from
 * requestlayout.h, and placeFields joins a list of that length with proto::FieldSeparator, leaving
 * the unnamed positions empty. The SQL statement field is assembled here from the table name and
 * the caller's pieces; values inside it are expected to have passed through quoted first.
 * isWriteRequest reads the command back out of the first field.
 */
#include "requests.h"

#include "protocol.h"
#include "requestlayout.h"

using namespace Qt::StringLiterals;

QString placeFields(int count, std::initializer_list<std::pair<int, QString>> fields)
{
    // placed starts as count empty strings, so each layout's positions must stay below its Count.
    QStringList placed(count);
    for (const auto &[position, value] : fields)
        placed[position] = value;
    return placed.join(proto::FieldSeparator);
}

QString buildSelectRequest(const QString &command, const QString &table, const QString &first, const QString &second,
                           const QStringList &clauses)
{
    using L = layout::Select;
    // The clauses are joined with nothing between them, so each must bring its own leading space,
    // as in " where ...".
    return placeFields(L::Count, {{L::Command, command},
                                  {L::Table, table},
                                  {L::First, first},
                                  {L::Second, second},
                                  {L::Statement, u"select * from "_s + table + clauses.join(QString())}});
}

QString buildUpdateRequest(const QString &command, const QString &table, const QString &name, const QString &columns,
                           const QString &id, const QString &setClause, const QString &semester, const QString &user)
{
    using L = layout::Modify;
    return placeFields(L::Count, {{L::Command, command},
                                  {L::Table, table},
                                  {L::Columns, columns},
                                  {L::Id, id},
                                  {L::Name, name},
                                  {L::User, user},
                                  {L::Statement, u"update "_s + table + u" set "_s + setClause},
                                  {L::Semester, semester}});
}

QString buildDeleteRequest(const QString &command, const QString &table, const QString &condition, const QString &user)
{
    using L = layout::Delete;
    // condition is appended directly and must begin with its own space, as " where id=7" does.
    return placeFields(L::Count, {{L::Command, command},
                                  {L::Table, table},
                                  {L::User, user},
                                  {L::Statement, u"delete from "_s + table + condition}});
}

QString buildInsertRequest(const QString &command, const QString &table, const QString &name, const QString &password,
                           const QString &columns, const QString &values, const QString &semester, const QString &user)
{
    using L = layout::Insert;
    return placeFields(L::Count,
                       {{L::Command, command},
                        {L::Table, table},
                        {L::Name, name},
                        {L::Password, password},
                        {L::User, user},
                        {L::Statement, u"insert into "_s + table + u'(' + columns + u")values("_s + values + u')'},
                        {L::Semester, semester}});
}

// For example, O'Brien becomes O''Brien.
QString quoted(const QString &value)
{
    QString result = value;
    return result.replace(u'\'', u"''"_s);
}

bool isWriteRequest(const QString &request)
{
    static const QStringList Writes = {proto::cmd::ChangeSetupPassword, proto::cmd::ChangeAmount,
                                       proto::cmd::ChangeLoginPassword, proto::cmd::SetSemester,
                                       proto::cmd::InsertName,          proto::cmd::ModifyName,
                                       proto::cmd::DeleteName,          proto::cmd::InsertAward,
                                       proto::cmd::ModifyAward,         proto::cmd::DeleteAward};
    // section(separator, 0, 0) takes the text before the first separator; a request without one is
    // compared whole.
    return Writes.contains(request.section(proto::FieldSeparator, 0, 0));
}
