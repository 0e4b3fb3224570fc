#include "commands.h"
#include "protocol.h"
#include "requestlayout.h"
#include "rowreply.h"
#include "statementcommand.h"

// 读取奖励金额: id, award level and amount of every row, each followed by $奖励金额$.
std::unique_ptr<CommandHandler> makeReadAmountsCommand()
{
    using Fields = layout::ReadAmounts;
    return std::make_unique<StatementCommand>(
        CommandNeeds{.fieldCount = Fields::Count, .right = Right::Setup, .counted = true}, Fields::Statement,
        std::nullopt, statementRows(proto::sep::Amounts, idAndTextColumns(2)));
}
