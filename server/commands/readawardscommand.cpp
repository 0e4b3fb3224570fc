#include "commands.h"
#include "protocol.h"
#include "requestlayout.h"
#include "rowreply.h"
#include "statementcommand.h"

// 查询奖励全表: id and the seven award columns of every row, each followed by $$.
std::unique_ptr<CommandHandler> makeReadAwardsCommand()
{
    using Fields = layout::ReadAwards;
    return std::make_unique<StatementCommand>(
        CommandNeeds{.fieldCount = Fields::Count, .right = Right::User, .counted = true}, Fields::Statement,
        std::nullopt, statementRows(proto::sep::Awards, idAndTextColumns(7)));
}
