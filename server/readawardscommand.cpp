#include "commands.h"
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
        sendStatementRows(context, request, 5, proto::sep::Awards, idAndTextColumns(7));
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeReadAwardsCommand()
{
    return std::make_unique<ReadAwardsCommand>();
}
