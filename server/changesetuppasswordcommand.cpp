#include "boundsql.h"
#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "rights.h"
#include "writestatement.h"

using namespace Qt::StringLiterals;

namespace {

// 修改初始密码: the new initialization password (stored hashed) and initializer name; not counted.
class ChangeSetupPasswordCommand final : public CommandHandler
{
public:
    qsizetype fieldCount() const override { return 4; }

    void run(CommandContext &context, const Request &request) const override
    {
        if (!holdsRight(context, request, Right::Setup))
            return;
        std::optional<Statement> statement = checkedStatement(context, request, 3);
        if (!statement)
            return;
        if (runWrite(context, *std::move(statement)))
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
