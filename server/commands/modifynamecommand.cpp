#include "commands.h"
#include "namewrite.h"
#include "requestlayout.h"
#include "statementcommand.h"

// 修改姓名: one roster row, unless another row of the semester it writes already has the name it
// writes. Without a 密码 assignment the stored password stays.
std::unique_ptr<CommandHandler> makeModifyNameCommand()
{
    using Fields = layout::ModifyName;
    return std::make_unique<StatementCommand>(CommandNeeds{.fieldCount = Fields::Count,
                                                           .right = Right::Setup,
                                                           .counted = true,
                                                           .watchdogPeriod = 6000,
                                                           .writes = true},
                                              Fields::Statement, Fields::User, uniqueNameWrite(Fields::User));
}
