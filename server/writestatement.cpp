/*
 * Write statements run with their passwords hashed and as bound SQL; the logged forms also show
 * the statement on the message label and log whether it ran.
 */
#include "writestatement.h"

#include "boundsql.h"
#include "checkedstatement.h"
#include "commandcontext.h"
#include "database.h"

bool runWrite(CommandContext &context, Statement statement)
{
    // The && keeps a statement whose passwords fail to hash from ever reaching the database.
    return hashWrittenPasswords(statement) && context.database().execute(toBoundSql(statement));
}

bool runLoggedWrite(CommandContext &context, const Request &request, const QString &user, Statement statement,
                    const QString &shown, MessageLabel label)
{
    const bool ran = runWrite(context, std::move(statement));
    // Shown even when the write did not run.
    if (label == MessageLabel::Show)
        context.showMessage(request, user, shown);
    if (ran)
        context.logExecuted(request, user, shown);
    else
        context.logFailed(request, user, shown);
    return ran;
}

bool runLoggedWrite(CommandContext &context, const Request &request, const QString &user, Statement statement,
                    MessageLabel label)
{
    // Taken before the statement is moved away.
    const QString shown = displayText(statement);
    return runLoggedWrite(context, request, user, std::move(statement), shown, label);
}
