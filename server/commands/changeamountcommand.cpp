#include "commands.h"
#include "requestlayout.h"
#include "statementcommand.h"
#include "writestatement.h"

// 修改奖励金额: the amount of one award level; not counted, not logged, no reply.
std::unique_ptr<CommandHandler> makeChangeAmountCommand()
{
    using Fields = layout::ChangeAmount;
    return std::make_unique<StatementCommand>(
        CommandNeeds{.fieldCount = Fields::Count, .right = Right::Setup, .writes = true}, Fields::Statement,
        std::nullopt,
        [](CommandContext &context, const Request &, Statement statement) { runWrite(context, std::move(statement)); });
}
