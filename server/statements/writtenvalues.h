#pragma once

#include "outcome.h"
#include "statement.h"

// Success when every value the statement writes can be stored and later sent back intact;
// otherwise a failure with a short Chinese reason.
Outcome checkWrittenValues(const Statement &statement);
