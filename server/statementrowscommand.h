#pragma once

#include "commandhandler.h"
#include "rowreply.h"

// A query command: runs the client's checked statement and replies with the listed values of its
// rows, each followed by the command's separator.
class StatementRowsCommand final : public CommandHandler
{
public:
    StatementRowsCommand(CommandNeeds needs, qsizetype statementField, QString separator, QList<ReplyColumn> columns);

    CommandNeeds needs() const override { return m_needs; }
    std::optional<Admitted> admit(CommandContext &context, const Request &request) const override;
    void run(CommandContext &context, const Request &request, Admitted admitted) const override;

private:
    CommandNeeds m_needs;
    qsizetype m_statementField;
    QString m_separator;
    QList<ReplyColumn> m_columns;
};
