#pragma once

#include "commandhandler.h"

#include <QString>

#include <memory>

// The handler of a command (a proto::cmd text); nothing for a command the server does not know.
const CommandHandler *findCommand(const QString &command);

// One factory per command, each in its own file.
std::unique_ptr<CommandHandler> makeReadRosterCommand();
std::unique_ptr<CommandHandler> makeReadAwardsCommand();
std::unique_ptr<CommandHandler> makeReadWorkCategoriesCommand();
std::unique_ptr<CommandHandler> makeLoginCommand();
std::unique_ptr<CommandHandler> makeReadNameListCommand();
std::unique_ptr<CommandHandler> makeReadNoPostNamesCommand();
std::unique_ptr<CommandHandler> makeReadAmountsCommand();
std::unique_ptr<CommandHandler> makeInitializeCommand();
std::unique_ptr<CommandHandler> makeChangeSetupPasswordCommand();
std::unique_ptr<CommandHandler> makeChangeAmountCommand();
std::unique_ptr<CommandHandler> makeChangeLoginPasswordCommand();
std::unique_ptr<CommandHandler> makeSetSemesterCommand();
std::unique_ptr<CommandHandler> makeInsertNameCommand();
std::unique_ptr<CommandHandler> makeModifyNameCommand();
std::unique_ptr<CommandHandler> makeDeleteNameCommand();
std::unique_ptr<CommandHandler> makeInsertAwardCommand();
std::unique_ptr<CommandHandler> makeModifyAwardCommand();
std::unique_ptr<CommandHandler> makeDeleteAwardCommand();
