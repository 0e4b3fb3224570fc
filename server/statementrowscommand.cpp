/*
 * Admits a client's statement by its shape alone, with no own-user check, and answers with the
 * rows it selects.
 */
#include "statementrowscommand.h"

#include "boundsql.h"
#include "checkedstatement.h"

StatementRowsCommand::StatementRowsCommand(CommandNeeds needs, qsizetype statementField, QString separator,
                                           QList<ReplyColumn> columns)
    : m_needs(needs), m_statementField(statementField), m_separator(std::move(separator)), m_columns(std::move(columns))
{
}

std::optional<Admitted> StatementRowsCommand::admit(CommandContext &context, const Request &request) const
{
    return admitStatement(context, request, m_statementField);
}

void StatementRowsCommand::run(CommandContext &context, const Request &request, Admitted admitted) const
{
    // The statement becomes SQL with placeholders and a list of bound values before it runs; the
    // separator and columns shape each row of the reply.
    sendRows(context, request, toBoundSql(admitted.statement), m_separator, m_columns);
}
