#pragma once

#include "commandhandler.h"
#include "statement.h"

class CommandContext;
struct Request;

// Runs the roster write (logged, shown on the message label) unless another row of the semester
// the statement writes already has the name it writes; then the client is told so and nothing is
// written. The check reads the statement itself, never the request's other fields, so what is
// checked is what would be stored.
void writeUniqueName(CommandContext &context, const Request &request, const QString &user, Statement statement);

// writeUniqueName with the user a request names at `userField`.
StatementRun uniqueNameWrite(qsizetype userField);
