#include "boundsql.h"
#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "database.h"
#include "protocol.h"
#include "rights.h"
#include "rowreply.h"

namespace {

// 读取奖励金额: id, award level and amount of every row, each followed by $奖励金额$.
class ReadAmountsCommand final : public CommandHandler
{
public:
    qsizetype fieldCount() const override { return 5; }

    void run(CommandContext &context, const Request &request) const override
    {
        if (!holdsRight(context, request, Right::Setup))
            return;
        const std::optional<Statement> statement = checkedStatement(context, request, 4);
        if (!statement)
            return;
        if (!context.database().countCommand())
            return;
        sendRows(context, request, toBoundSql(*statement), proto::sep::Amounts,
                 {{0, {}, ReplyColumn::Read::Converted},
                  {1, {}, ReplyColumn::Read::Text},
                  {2, {}, ReplyColumn::Read::Text}});
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeReadAmountsCommand()
{
    return std::make_unique<ReadAmountsCommand>();
}
