/*
 * Builds a StatementCommand for replacing the initialization password and initializer name. After
 * the write it either logs the failure and stops, or logs success and asks the settings to forget
 * the stored initialization password under today's date text.
 */
#include "commandcontext.h"
#include "commands.h"
#include "requestlayout.h"
#include "serversettings.h"
#include "statementcommand.h"
#include "timetext.h"
#include "writestatement.h"

using namespace Qt::StringLiterals;

// 修改初始密码: the new initialization password (stored hashed) and initializer name; not counted.
std::unique_ptr<CommandHandler> makeChangeSetupPasswordCommand()
{
    using Fields = layout::ChangeSetupPassword;
    return std::make_unique<StatementCommand>(
        CommandNeeds{.fieldCount = Fields::Count, .right = Right::Setup, .writes = true}, Fields::Statement,
        std::nullopt, [](CommandContext &context, const Request &, Statement statement) {
            if (!runWrite(context, std::move(statement))) {
                context.logLine(u"修改初始化的密码失败"_s);
                return;
            }
            context.logLine(u"修改了初始化的密码"_s);
            // Reached only after a successful write; failing to clear the settings file is logged
            // but leaves the write in place.
            if (!context.settings().forgetInitializationPassword(timetext::dateText(context.now().date())))
                context.logLine(u" ◆无法清除设置文件中旧的初始化密码"_s);
        });
}
