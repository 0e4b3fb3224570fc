#pragma once

#include "commandhandler.h"

// Whether a request may run; a refusal says why itself and gives nothing.
using Admission = std::function<std::optional<Admitted>(CommandContext &context, const Request &request)>;

// The one shape of a command: what it needs, how its request is admitted, what it then runs. Most
// commands carry a statement, admitted when it has the command's shape (and, for a command that
// names its user at `ownUserField`, when that user is the connection's own).
class StatementCommand final : public CommandHandler
{
public:
    StatementCommand(CommandNeeds needs, qsizetype statementField, std::optional<qsizetype> ownUserField,
                     StatementRun run);
    StatementCommand(CommandNeeds needs, Admission admission, StatementRun run);

    CommandNeeds needs() const override { return m_needs; }
    std::optional<Admitted> admit(CommandContext &context, const Request &request) const override;
    void run(CommandContext &context, const Request &request, Admitted admitted) const override;

private:
    CommandNeeds m_needs;
    Admission m_admission;
    StatementRun m_run;
};
