#pragma once

#include "statement.h"

class CommandContext;
struct Request;

// The name a roster write gives a row, the semester of that row, and the id of the row it
// changes (empty for a new row).
struct RosterName
{
    QString name;
    QString semester;
    QString rowId;
};

// Runs the roster write (logged, shown on the message label) unless another row of the semester
// already has the name; then the client is told so and nothing is written.
void writeUniqueName(CommandContext &context, const Request &request, const QString &user, Statement statement,
                     const RosterName &target);
