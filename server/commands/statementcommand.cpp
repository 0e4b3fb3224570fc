/*
 * StatementCommand holds a command's needs, an admission and a run; admit and run only forward to
 * the last two. The constructor taking field numbers builds the admission itself. With an own-user
 * field it uses the own-user statement check; without one it uses the plain statement check.
 */
#include "statementcommand.h"

#include "checkedstatement.h"

namespace {

Admission statementAdmission(Right right, qsizetype statementField, std::optional<qsizetype> ownUserField)
{
    if (ownUserField) {
        // Only the own-user check is handed the command's right and the user field. The plain
        // check below needs nothing but the statement field.
        return [right, statementField, userField = *ownUserField](CommandContext &context, const Request &request) {
            return admitOwnStatement(context, request, right, userField, statementField);
        };
    }
    return [statementField](CommandContext &context, const Request &request) {
        return admitStatement(context, request, statementField);
    };
}

} // namespace

StatementCommand::StatementCommand(CommandNeeds needs, qsizetype statementField, std::optional<qsizetype> ownUserField,
                                   StatementRun run)
    : StatementCommand(needs, statementAdmission(needs.right, statementField, ownUserField), std::move(run))
{
}

StatementCommand::StatementCommand(CommandNeeds needs, Admission admission, StatementRun run)
    : m_needs(needs), m_admission(std::move(admission)), m_run(std::move(run))
{
}

std::optional<Admitted> StatementCommand::admit(CommandContext &context, const Request &request) const
{
    return m_admission(context, request);
}

void StatementCommand::run(CommandContext &context, const Request &request, Admitted admitted) const
{
    // Only the admitted statement reaches the run, moved out so the run owns it.
    m_run(context, request, std::move(admitted.statement));
}
