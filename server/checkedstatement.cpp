/*
 * Shared checks and rewrites for requests that carry a statement. checkedStatement parses one
 * field and tests its shape against field 1, refusing with the parser's or checker's reason.
 * checkedOwnStatement first demands the right and the connection's own user. The other helpers
 * edit or read a parsed Statement.
 */
#include "checkedstatement.h"

#include "commandcontext.h"
#include "passwords.h"
#include "schema.h"
#include "statementparser.h"
#include "statementshapes.h"

using namespace Qt::StringLiterals;

std::optional<Statement> checkedStatement(CommandContext &context, const Request &request, qsizetype field)
{
    ParseResult parsed = parseStatement(request.fields[field]);
    if (!parsed.statement) {
        context.refuse(request, parsed.reason);
        return std::nullopt;
    }
    const QString reason = checkShape(request.fields[1], *parsed.statement);
    if (!reason.isEmpty()) {
        context.refuse(request, reason);
        return std::nullopt;
    }
    return parsed.statement;
}

std::optional<Statement> checkedOwnStatement(CommandContext &context, const Request &request, Right right,
                                             const QString &user, qsizetype field)
{
    // Short-circuits: namesOwnUser is asked only when the right is held, and parsing happens only
    // after both pass.
    if (!holdsRight(context, request, right) || !namesOwnUser(context, request, right, user))
        return std::nullopt;
    return checkedStatement(context, request, field);
}

bool hashWrittenPasswords(Statement &statement)
{
    const auto hashIfPassword = [](const QString &column, SqlValue &value) {
        if (column != schema::col::Password)
            return true;
        const std::optional<QString> hashed = passwords::hash(value.text);
        if (!hashed)
            return false;
        // The hash replaces the value as text. On a hashing failure, values already rewritten stay
        // hashed and false is returned.
        value = SqlValue{SqlValue::Kind::Text, *hashed, 0};
        return true;
    };
    for (Assignment &assignment : statement.assignments) {
        if (!hashIfPassword(assignment.column, assignment.value))
            return false;
    }
    if (statement.kind == Statement::Kind::Insert) {
        // Insert values pair with columns by position; extras on either side are not examined.
        for (qsizetype i = 0; i < statement.columns.size() && i < statement.values.size(); ++i) {
            if (!hashIfPassword(statement.columns[i], statement.values[i]))
                return false;
        }
    }
    return true;
}

void addCondition(Statement &statement, const QString &column, const QString &text)
{
    statement.where.append(Condition{column, Condition::Op::Equal, SqlValue{SqlValue::Kind::Text, text, 0}});
}

std::optional<QString> writtenValue(const Statement &statement, const QString &column)
{
    for (const Assignment &assignment : statement.assignments) {
        if (assignment.column == column)
            return assignment.value.text;
    }
    // Assignments are searched before insert columns; an insert column with no value at its
    // position yields nothing.
    const qsizetype index = statement.columns.indexOf(column);
    if (statement.kind == Statement::Kind::Insert && index >= 0 && index < statement.values.size())
        return statement.values[index].text;
    return std::nullopt;
}
