#include "commandcontext.h"
#include "commands.h"
#include "requestlayout.h"
#include "statementcommand.h"
#include "writestatement.h"

using namespace Qt::StringLiterals;

// 修改初始密码: the new initialization password (stored hashed) and initializer name; not counted.
std::unique_ptr<CommandHandler> makeChangeSetupPasswordCommand()
{
    using Fields = layout::ChangeSetupPassword;
    return std::make_unique<StatementCommand>(
        CommandNeeds{.fieldCount = Fields::Count, .right = Right::Setup, .writes = true}, Fields::Statement,
        std::nullopt, [](CommandContext &context, const Request &, Statement statement) {
            context.logLine(runWrite(context, std::move(statement)) ? u"修改了初始化的密码"_s
                                                                    : u"修改初始化的密码失败"_s);
        });
}
