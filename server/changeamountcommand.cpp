/*
 * Builds the handler that sets one award level's amount. It asks for the setup right and a write.
 * It admits the request only when its statement field parses and has an accepted shape, then hands
 * that statement to runWrite without counting the command.
 */
#include "checkedstatement.h"
#include "commands.h"
#include "requestlayout.h"
#include "writestatement.h"

namespace {

using Fields = layout::ChangeAmount;

// 修改奖励金额: the amount of one award level; not counted, not logged, no reply.
class ChangeAmountCommand final : public CommandHandler
{
public:
    CommandNeeds needs() const override
    {
        return {.fieldCount = Fields::Count,
                .right = Right::Setup,
                .counted = false,
                .watchdogPeriod = std::nullopt,
                .writes = true};
    }

    std::optional<Admitted> admit(CommandContext &context, const Request &request) const override
    {
        return admitStatement(context, request, Fields::Statement);
    }

    void run(CommandContext &context, const Request &, Admitted admitted) const override
    {
        runWrite(context, std::move(admitted.statement));
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeChangeAmountCommand()
{
    return std::make_unique<ChangeAmountCommand>();
}
