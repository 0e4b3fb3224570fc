#pragma once

#include "outcome.h"
#include "statement.h"

// Success when the statement has the shape the command (a proto::cmd text) accepts and every value
// it writes can be stored; otherwise a failure with a short Chinese reason.
Outcome checkShape(const QString &command, const Statement &statement);
