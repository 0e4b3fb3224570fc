/*
 * Admission helpers and Statement edits for command handlers. admitStatement parses a request
 * field and checks its shape against the request's first field, refusing with the parser's or
 * checker's reason. admitOwnStatement puts the own-user check first, and admitTable admits a
 * request whose field names one exact table. The rest hash written passwords, append an equality
 * condition, and read the value a write gives a column.
 */
#include "checkedstatement.h"

#include "commandcontext.h"
#include "passwords.h"
#include "schema.h"
#include "statementparser.h"
#include "statementshapes.h"

using namespace Qt::StringLiterals;

std::optional<Admitted> admitStatement(CommandContext &context, const Request &request, qsizetype field)
{
    ParseResult parsed = parseStatement(request.fields[field]);
    if (!parsed.statement) {
        context.refuse(request, parsed.reason);
        return std::nullopt;
    }
    // The shape is judged against the request's first field, and only after parsing succeeded.
    const Outcome shape = checkShape(request.fields.constFirst(), *parsed.statement);
    if (shape.failed()) {
        context.refuse(request, shape.reason());
        return std::nullopt;
    }
    // The parsed statement is moved into the Admitted that run later receives.
    return Admitted{*std::move(parsed.statement)};
}

std::optional<Admitted> admitOwnStatement(CommandContext &context, const Request &request, Right right,
                                          qsizetype userField, qsizetype field)
{
    // The right is not checked separately here; it is only passed on to namesOwnUser.
    if (!namesOwnUser(context, request, right, request.fields[userField]))
        return std::nullopt;
    return admitStatement(context, request, field);
}

std::optional<Admitted> admitTable(CommandContext &context, const Request &request, qsizetype field,
                                   const QString &table)
{
    // Exact comparison; the refusal quotes the field, which refuse then shortens through
    // visibleText.
    if (request.fields[field] == table)
        return Admitted{};
    context.refuse(request, u"不允许的表：%1"_s.arg(request.fields[field]));
    return std::nullopt;
}

bool hashWrittenPasswords(Statement &statement)
{
    const auto hashIfPassword = [](const QString &column, SqlValue &value) {
        if (column != schema::col::Password)
            return true;
        const std::optional<QString> hashed = passwords::hash(value.text);
        if (!hashed)
            return false;
        // Password values hashed before a failure stay hashed.
        value = SqlValue{SqlValue::Kind::Text, *hashed, 0};
        return true;
    };
    for (Assignment &assignment : statement.assignments) {
        if (!hashIfPassword(assignment.column, assignment.value))
            return false;
    }
    if (statement.kind == Statement::Kind::Insert) {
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
    // Assignments are searched first; an insert column with no value at its position yields
    // nothing.
    const qsizetype index = statement.columns.indexOf(column);
    if (statement.kind == Statement::Kind::Insert && index >= 0 && index < statement.values.size())
        return statement.values[index].text;
    return std::nullopt;
}
