#pragma once

#include "statement.h"

// Empty when every value the statement writes can be stored and later sent back intact;
// otherwise a short Chinese reason.
QString checkWrittenValues(const Statement &statement);
