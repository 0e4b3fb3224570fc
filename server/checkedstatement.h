#pragma once

#include "rights.h"
#include "statement.h"

#include <optional>

class CommandContext;
struct Request;

// The statement of one request field, recognized and of the shape its command accepts;
// anything else refuses the request.
std::optional<Statement> checkedStatement(CommandContext &context, const Request &request, qsizetype field);

// The same for a request that names its user: refused unless the connection holds `right` and
// `user` is the connection's own (namesOwnUser).
std::optional<Statement> checkedOwnStatement(CommandContext &context, const Request &request, Right right,
                                             const QString &user, qsizetype field);

// Replaces every 密码 value the statement writes by its hash; false when hashing failed.
bool hashWrittenPasswords(Statement &statement);

// Condition column = text, added to the statement's where.
void addCondition(Statement &statement, const QString &column, const QString &text);

// The value a write statement gives a column, if it gives one.
std::optional<QString> writtenValue(const Statement &statement, const QString &column);
