#include "commands.h"
#include "protocol.h"
#include "requestlayout.h"
#include "statementrowscommand.h"

// 读取奖励金额: id, award level and amount of every row, each followed by $奖励金额$.
std::unique_ptr<CommandHandler> makeReadAmountsCommand()
{
    using Fields = layout::ReadAmounts;
    return std::make_unique<StatementRowsCommand>(
        CommandNeeds{
            .fieldCount = Fields::Count, .right = Right::Setup, .counted = true, .watchdogPeriod = std::nullopt},
        Fields::Statement, proto::sep::Amounts, idAndTextColumns(2));
}
