/*
 * Registers roster deletion as a generic statement command that needs the setup right, counts
 * toward the database's reopen cycle and is refused while the disk runs short.
 */
#include "commands.h"
#include "requestlayout.h"
#include "statementcommand.h"
#include "writestatement.h"

// 删除姓名: one roster row by id; logged, the message label unchanged.
std::unique_ptr<CommandHandler> makeDeleteNameCommand()
{
    using Fields = layout::DeleteName;
    // The worker sets the watchdog period to 60000 milliseconds, one minute, after the write has
    // run.
    return std::make_unique<StatementCommand>(CommandNeeds{.fieldCount = Fields::Count,
                                                           .right = Right::Setup,
                                                           .counted = true,
                                                           .watchdogPeriod = 60000,
                                                           .writes = true},
                                              Fields::Statement, Fields::User,
                                              loggedWrite(Fields::User, MessageLabel::Unchanged));
}
