#include "commands.h"
#include "protocol.h"
#include "requestlayout.h"
#include "statementrowscommand.h"

// 查询奖励全表: id and the seven award columns of every row, each followed by $$.
std::unique_ptr<CommandHandler> makeReadAwardsCommand()
{
    using Fields = layout::ReadAwards;
    return std::make_unique<StatementRowsCommand>(
        CommandNeeds{
            .fieldCount = Fields::Count, .right = Right::User, .counted = true, .watchdogPeriod = std::nullopt},
        Fields::Statement, proto::sep::Awards, idAndTextColumns(7));
}
