#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "rights.h"
#include "writestatement.h"

namespace {

// 修改奖励金额: the amount of one award level; not counted, not logged, no reply.
class ChangeAmountCommand final : public CommandHandler
{
public:
    qsizetype fieldCount() const override { return 4; }

    void run(CommandContext &context, const Request &request) const override
    {
        if (!holdsRight(context, request, Right::Setup))
            return;
        if (std::optional<Statement> statement = checkedStatement(context, request, 3))
            runWrite(context, *std::move(statement));
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeChangeAmountCommand()
{
    return std::make_unique<ChangeAmountCommand>();
}
