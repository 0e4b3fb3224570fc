#pragma once

#include "statement.h"

class CommandContext;
struct Request;

enum class MessageLabel
{
    Unchanged,
    Show
};

// Runs a checked write statement with its passwords hashed, then shows it on the message label
// (when asked) and logs the execute line. `shown` is the statement as the client sent it, with
// passwords hidden. A statement the database rejects is logged as failed. False when it did not run.
bool runLoggedWrite(CommandContext &context, const Request &request, const QString &user, Statement statement,
                    const QString &shown, MessageLabel label);

// The same, shown and logged as the statement itself reads.
bool runLoggedWrite(CommandContext &context, const Request &request, const QString &user, Statement statement,
                    MessageLabel label);

// The same without label and log line; false when it did not run.
bool runWrite(CommandContext &context, Statement statement);
