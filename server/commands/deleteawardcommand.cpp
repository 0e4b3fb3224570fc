#include "commands.h"
#include "requestlayout.h"
#include "statementcommand.h"
#include "writestatement.h"

// 删除奖励: one award row by id, and only a row the logged-in user entered.
std::unique_ptr<CommandHandler> makeDeleteAwardCommand()
{
    using Fields = layout::DeleteAward;
    return std::make_unique<StatementCommand>(
        CommandNeeds{.fieldCount = Fields::Count, .right = Right::User, .counted = true, .writes = true},
        Fields::Statement, Fields::User, ownAwardWrite(Fields::User, MessageLabel::Unchanged));
}
