#include "commands.h"
#include "namewrite.h"
#include "requestlayout.h"
#include "statementcommand.h"

// 插入姓名: one roster row, unless the name it writes already has a row in the semester it writes.
std::unique_ptr<CommandHandler> makeInsertNameCommand()
{
    using Fields = layout::InsertName;
    return std::make_unique<StatementCommand>(CommandNeeds{.fieldCount = Fields::Count,
                                                           .right = Right::Setup,
                                                           .counted = true,
                                                           .watchdogPeriod = 60000,
                                                           .writes = true},
                                              Fields::Statement, Fields::User, uniqueNameWrite(Fields::User));
}
