/*
 * Handles the request that sets the semester by hand. It asks for the setup right and marks itself
 * as a write. admit checks the code's form before anything is stored, and run only saves the code
 * to the settings.
 */
#include "commandcontext.h"
#include "commands.h"
#include "requestlayout.h"
#include "semester.h"
#include "serversettings.h"

using namespace Qt::StringLiterals;

namespace {

using Fields = layout::SetSemester;

// 手工设置学期: stores the code in server_setup.ini; every later greeting carries it.
class SetSemesterCommand final : public CommandHandler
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
        // A malformed code is refused here, with the text as sent, so run only ever sees a code
        // that semester::isCode accepted.
        const QString &code = request.fields[Fields::Semester];
        if (semester::isCode(code))
            return Admitted{};
        context.refuse(request, u"学期代码格式不对：%1"_s.arg(code));
        return std::nullopt;
    }

    // The Admitted value carries nothing for this command; run reads the field from the request
    // again.
    void run(CommandContext &context, const Request &request, Admitted) const override
    {
        // The save's result is not looked at here.
        context.settings().setManualSemester(request.fields[Fields::Semester]);
    }
};

} // namespace

// Each call makes a new handler, which holds no state of its own.
std::unique_ptr<CommandHandler> makeSetSemesterCommand()
{
    return std::make_unique<SetSemesterCommand>();
}
