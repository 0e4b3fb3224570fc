#pragma once

#include "commandhandler.h"
#include "statement.h"

#include <optional>

class CommandContext;
struct Request;

enum class MessageLabel
{
    Unchanged,
    Show
};

// Runs a checked write statement with its passwords hashed; the number of rows it changed, or
// nothing when it did not run.
std::optional<int> runWrite(CommandContext &context, Statement statement);

// The same, then shows the statement as run (passwords hidden) on the message label when asked, and
// logs what happened: "执行" only when a row changed.
std::optional<int> runLoggedWrite(CommandContext &context, const Request &request, const QString &user,
                                  Statement statement, MessageLabel label);

// The runs of commands whose request names its user at `userField`: runLoggedWrite and
// runOwnAwardWrite with that user.
StatementRun loggedWrite(qsizetype userField, MessageLabel label);
StatementRun ownAwardWrite(qsizetype userField, MessageLabel label);

// A change or delete of one's own award: the statement is limited to rows the user logged in on the
// request's connection entered, and when it matches none the request is refused instead of being
// logged as done.
void runOwnAwardWrite(CommandContext &context, const Request &request, const QString &user, Statement statement,
                      MessageLabel label);
