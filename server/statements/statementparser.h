#pragma once

#include "statement.h"

#include <QStringView>

#include <optional>

struct ParseResult
{
    std::optional<Statement> statement;
    QString reason; // short Chinese text when refused
};

// Recognizes the few statement forms the clients send; anything else is refused with a reason.
ParseResult parseStatement(QStringView sql);
