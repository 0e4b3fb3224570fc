#include "boundsql.h"
#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "database.h"
#include "protocol.h"
#include "rights.h"
#include "rowreply.h"

namespace {

// 查询奖励全表: id and the seven award columns of every row, each followed by $$.
class ReadAwardsCommand final : public CommandHandler
{
public:
    qsizetype fieldCount() const override { return 6; }

    void run(CommandContext &context, const Request &request) const override
    {
        if (!holdsRight(context, request, Right::User))
            return;
        const std::optional<Statement> statement = checkedStatement(context, request, 5);
        if (!statement)
            return;
        if (!context.database().countCommand())
            return;
        QList<ReplyColumn> columns{{0, {}, ReplyColumn::Read::Converted}};
        for (int position = 1; position <= 7; ++position)
            columns.append({position, {}, ReplyColumn::Read::Text});
        sendRows(context, request, toBoundSql(*statement), proto::sep::Awards, columns);
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeReadAwardsCommand()
{
    return std::make_unique<ReadAwardsCommand>();
}
