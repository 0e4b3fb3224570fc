/*
 * Guards roster inserts and updates against a second row with the same name in the same semester,
 * reading both values from the statement's own assignments. An update's own row is excluded by its
 * id, so a row that keeps its name passes.
 */
#include "namewrite.h"

#include "boundsql.h"
#include "checkedstatement.h"
#include "commandcontext.h"
#include "database.h"
#include "protocol.h"
#include "schema.h"
#include "writestatement.h"

using namespace Qt::StringLiterals;

namespace {

// The id of the row an update changes; empty for an insert.
QString changedRowId(const Statement &statement)
{
    // The first id condition wins; its integer is turned to text to compare with the id read back
    // from the table.
    for (const Condition &condition : statement.where) {
        if (condition.column == schema::col::Id)
            return QString::number(condition.value.integer);
    }
    return {};
}

bool nameTaken(Database &database, const Statement &statement)
{
    // A statement that assigns no name or no semester is checked against empty text.
    const QString name = writtenValue(statement, schema::col::Name).value_or(QString());
    const QString semester = writtenValue(statement, schema::col::Semester).value_or(QString());
    const QString rowId = changedRowId(statement);
    // A failed query counts as no duplicate, so the write goes ahead.
    ActiveQuery query =
        database.query({u"SELECT \"id\" FROM \"教师名单表\" WHERE \"年度\" = ? AND \"姓名\" = ?"_s, {semester, name}});
    while (query && query->next()) {
        // For an insert rowId is empty, so any matching row is a duplicate; for an update, only
        // rows with another id count.
        if (query->value(0).toString() != rowId)
            return true;
    }
    return false;
}

} // namespace

StatementRun uniqueNameWrite(qsizetype userField)
{
    return [userField](CommandContext &context, const Request &request, Statement statement) {
        writeUniqueName(context, request, request.fields[userField], std::move(statement));
    };
}

void writeUniqueName(CommandContext &context, const Request &request, const QString &user, Statement statement)
{
    if (nameTaken(context.database(), statement))
        context.reply(request, proto::bytes(proto::reply::Duplicate));
    else
        runLoggedWrite(context, request, user, std::move(statement), MessageLabel::Show);
}
