/*
 * Keeps a command's needs, field positions and run function. admit picks the own-user check or the
 * plain statement check, and run passes the checked statement on.
 */
#include "statementcommand.h"

#include "checkedstatement.h"
#include "commandcontext.h"

StatementCommand::StatementCommand(CommandNeeds needs, qsizetype statementField, std::optional<qsizetype> ownUserField,
                                   StatementRun run)
    : m_needs(needs), m_statementField(statementField), m_ownUserField(ownUserField), m_run(std::move(run))
{
}

std::optional<Admitted> StatementCommand::admit(CommandContext &context, const Request &request) const
{
    // With an own-user field, the right from the needs goes to the check too, beside both field
    // positions.
    if (m_ownUserField)
        return admitOwnStatement(context, request, m_needs.right, *m_ownUserField, m_statementField);
    return admitStatement(context, request, m_statementField);
}

void StatementCommand::run(CommandContext &context, const Request &request, Admitted admitted) const
{
    // The statement is moved out of the admitted value, which is not used again.
    m_run(context, request, std::move(admitted.statement));
}
