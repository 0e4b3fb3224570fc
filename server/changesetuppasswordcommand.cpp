/*
 * Handles replacing the initialization password and initializer name. It needs the setup right,
 * parses and shape-checks the statement field, runs it as an uncounted write, and logs whether
 * that succeeded.
 */
#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "requestlayout.h"
#include "writestatement.h"

using namespace Qt::StringLiterals;

namespace {

using Fields = layout::ChangeSetupPassword;

// 修改初始密码: the new initialization password (stored hashed) and initializer name; not counted.
class ChangeSetupPasswordCommand final : public CommandHandler
{
public:
    CommandNeeds needs() const override
    {
        return {.fieldCount = Fields::Count,
                .right = Right::Setup,
                .counted = false,
                .watchdogPeriod = std::nullopt,
                .writes = true};
    }

    std::optional<Admitted> admit(CommandContext &context, const Request &request) const override
    {
        return admitStatement(context, request, Fields::Statement);
    }

    void run(CommandContext &context, const Request &, Admitted admitted) const override
    {
        // runWrite's result alone picks the log line; nothing else happens after a failed write.
        if (runWrite(context, std::move(admitted.statement)))
            context.logLine(u"修改了初始化的密码"_s);
        else
            context.logLine(u"修改初始化的密码失败"_s);
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeChangeSetupPasswordCommand()
{
    return std::make_unique<ChangeSetupPasswordCommand>();
}
