/*
 * Runs checked write statements and records them. runWrite hashes written passwords and runs the
 * query. runLoggedWrite also shows and logs the outcome, and runOwnAwardWrite first narrows the
 * statement to the connection user's own rows. The text shown and logged is taken before the run,
 * because the statement is then moved into runWrite.
 */
#include "writestatement.h"

#include "boundsql.h"
#include "checkedstatement.h"
#include "commandcontext.h"
#include "connections.h"
#include "database.h"
#include "schema.h"

using namespace Qt::StringLiterals;

namespace {

void showAndLog(CommandContext &context, const Request &request, const QString &user, const QString &shown,
                std::optional<int> changed, MessageLabel label)
{
    if (label == MessageLabel::Show)
        context.showMessage(request, user, shown);
    // No count logs 执行失败, a positive count 执行, and zero 未改变任何行; for example, a delete that matched
    // two rows logs 执行.
    const QString what = !changed ? u" ◆执行失败："_s : *changed > 0 ? u" ◆执行："_s : u" ◆未改变任何行："_s;
    context.logUserLine(request, user, what + shown);
}

} // namespace

std::optional<int> runWrite(CommandContext &context, Statement statement)
{
    // When hashing fails, no query is made and the write counts as not run.
    if (!hashWrittenPasswords(statement))
        return std::nullopt;
    const ActiveQuery query = context.database().query(toBoundSql(statement));
    if (!query)
        return std::nullopt;
    return query->numRowsAffected();
}

std::optional<int> runLoggedWrite(CommandContext &context, const Request &request, const QString &user,
                                  Statement statement, MessageLabel label)
{
    const QString shown = displayText(statement);
    const std::optional<int> changed = runWrite(context, std::move(statement));
    showAndLog(context, request, user, shown, changed, label);
    return changed;
}

StatementRun loggedWrite(qsizetype userField, MessageLabel label)
{
    return [userField, label](CommandContext &context, const Request &request, Statement statement) {
        runLoggedWrite(context, request, request.fields[userField], std::move(statement), label);
    };
}

StatementRun ownAwardWrite(qsizetype userField, MessageLabel label)
{
    return [userField, label](CommandContext &context, const Request &request, Statement statement) {
        runOwnAwardWrite(context, request, request.fields[userField], std::move(statement), label);
    };
}

void runOwnAwardWrite(CommandContext &context, const Request &request, const QString &user, Statement statement,
                      MessageLabel label)
{
    // The author condition uses the connection's logged-in user, not the request's user field,
    // which only labels the message and log line.
    addCondition(statement, schema::col::Author, request.connection.user);
    const QString shown = displayText(statement);
    const std::optional<int> changed = runWrite(context, std::move(statement));
    // Zero rows means no row of this author matched. A write that did not run has no count and is
    // logged as failed below.
    if (changed == 0) {
        context.refuse(request, u"只能修改或删除自己录入的奖励"_s);
        return;
    }
    showAndLog(context, request, user, shown, changed, label);
}
