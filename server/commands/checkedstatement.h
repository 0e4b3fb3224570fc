#pragma once

#include "commandhandler.h"
#include "rights.h"
#include "statement.h"

#include <optional>

class CommandContext;
struct Request;

// Admits the statement of the request field at `field` when it is recognized and of the shape its
// command accepts; anything else refuses the request.
std::optional<Admitted> admitStatement(CommandContext &context, const Request &request, qsizetype field);

// The same for a request that names its user at `userField`: refused unless that user is the
// connection's own (namesOwnUser, for a command that needs `right`).
std::optional<Admitted> admitOwnStatement(CommandContext &context, const Request &request, Right right,
                                          qsizetype userField, qsizetype field);

// Admits a request, carrying no statement, whose field at `field` names `table`; any other table
// refuses it.
std::optional<Admitted> admitTable(CommandContext &context, const Request &request, qsizetype field,
                                   const QString &table);

// Replaces every 密码 value the statement writes by its hash; false when hashing failed.
bool hashWrittenPasswords(Statement &statement);

// Condition column = text, added to the statement's where.
void addCondition(Statement &statement, const QString &column, const QString &text);

// The value a write statement gives a column, if it gives one.
std::optional<QString> writtenValue(const Statement &statement, const QString &column);
