#pragma once

#include "statement.h"

// Empty when the statement has the shape the command (a proto::cmd text) accepts;
// otherwise a short Chinese reason.
QString checkShape(const QString &command, const Statement &statement);
