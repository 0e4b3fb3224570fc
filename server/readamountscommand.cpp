#include "commands.h"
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
        sendStatementRows(context, request, 4, proto::sep::Amounts, idAndTextColumns(2));
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeReadAmountsCommand()
{
    return std::make_unique<ReadAmountsCommand>();
}
