#include "commandcontext.h"
#include "commands.h"
#include "rights.h"
#include "semester.h"
#include "serversettings.h"

using namespace Qt::StringLiterals;

namespace {

// 手工设置学期: stores the code in server_setup.ini; every later greeting carries it.
class SetSemesterCommand final : public CommandHandler
{
public:
    qsizetype fieldCount() const override { return 3; }

    void run(CommandContext &context, const Request &request) const override
    {
        if (!holdsRight(context, request, Right::Setup))
            return;
        const QString &code = request.fields[2];
        if (!semester::isCode(code)) {
            context.refuse(request, u"学期代码格式不对：%1"_s.arg(code));
            return;
        }
        context.settings().setManualSemester(code);
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeSetSemesterCommand()
{
    return std::make_unique<SetSemesterCommand>();
}
