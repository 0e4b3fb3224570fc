/*
 * Builds the handler that sets the semester code by hand. A request needing the setup right is
 * admitted only when its semester field passes semester::isCode. The run then stores that field in
 * the server settings.
 */
#include "commandcontext.h"
#include "commands.h"
#include "requestlayout.h"
#include "semester.h"
#include "serversettings.h"
#include "statementcommand.h"

using namespace Qt::StringLiterals;

namespace {

using Fields = layout::SetSemester;

std::optional<Admitted> admitSemesterCode(CommandContext &context, const Request &request)
{
    const QString &code = request.fields[Fields::Semester];
    if (semester::isCode(code))
        return Admitted{};
    // The refusal quotes the code as received. Returning nothing means the run is never called.
    context.refuse(request, u"学期代码格式不对：%1"_s.arg(code));
    return std::nullopt;
}

} // namespace

// 手工设置学期: stores the code in server_setup.ini; every later greeting carries it.
std::unique_ptr<CommandHandler> makeSetSemesterCommand()
{
    return std::make_unique<StatementCommand>(
        CommandNeeds{.fieldCount = Fields::Count, .right = Right::Setup, .writes = true}, admitSemesterCode,
        [](CommandContext &context, const Request &request, Statement) {
            context.settings().setManualSemester(request.fields[Fields::Semester]);
        });
}
