#include "commands.h"
#include "protocol.h"
#include "requestlayout.h"
#include "rowreply.h"
#include "statementcommand.h"

// 查询名单全表: id and the eight roster columns of every row, each followed by ◆◆; the
// password column goes out empty.
std::unique_ptr<CommandHandler> makeReadRosterCommand()
{
    using Fields = layout::ReadRoster;
    return std::make_unique<StatementCommand>(
        CommandNeeds{.fieldCount = Fields::Count, .right = Right::SetupOrUser, .counted = true}, Fields::Statement,
        std::nullopt, statementRows(proto::sep::Roster, idAndTextColumns(8)));
}
