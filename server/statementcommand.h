#pragma once

#include "commandhandler.h"

// A command that carries a statement: admitted when the statement has the command's shape (and,
// for a command that names its user at `ownUserField`, when that user is the connection's own);
// then `run` executes it.
class StatementCommand final : public CommandHandler
{
public:
    StatementCommand(CommandNeeds needs, qsizetype statementField, std::optional<qsizetype> ownUserField,
                     StatementRun run);

    CommandNeeds needs() const override { return m_needs; }
    std::optional<Admitted> admit(CommandContext &context, const Request &request) const override;
    void run(CommandContext &context, const Request &request, Admitted admitted) const override;

private:
    CommandNeeds m_needs;
    qsizetype m_statementField;
    std::optional<qsizetype> m_ownUserField;
    StatementRun m_run;
};
