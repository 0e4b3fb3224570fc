#include "commands.h"
#include "requestlayout.h"
#include "statementcommand.h"
#include "writestatement.h"

// 修改绩效奖励: one award row by id, and only a row the logged-in user entered; not counted.
std::unique_ptr<CommandHandler> makeModifyAwardCommand()
{
    using Fields = layout::ModifyAward;
    return std::make_unique<StatementCommand>(
        CommandNeeds{.fieldCount = Fields::Count, .right = Right::User, .writes = true}, Fields::Statement,
        Fields::User, ownAwardWrite(Fields::User, MessageLabel::Show));
}
