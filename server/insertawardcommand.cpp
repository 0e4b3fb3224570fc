/*
 * Handles 插入绩效奖励. admit first gets the statement through admitOwnStatement, then requires the
 * value written to the author column to equal the connection's logged-in user, and refuses the
 * request otherwise. run writes the statement with the message label shown. needs marks the
 * command as a write that is not counted and has no watchdog period.
 */
#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "connections.h"
#include "requestlayout.h"
#include "schema.h"
#include "writestatement.h"

using namespace Qt::StringLiterals;

namespace {

using Fields = layout::InsertAward;

// 插入绩效奖励: one award row entered by the logged-in user; not counted.
class InsertAwardCommand final : public CommandHandler
{
public:
    CommandNeeds needs() const override
    {
        return {.fieldCount = Fields::Count,
                .right = Right::User,
                .counted = false,
                .watchdogPeriod = std::nullopt,
                .writes = true};
    }

    std::optional<Admitted> admit(CommandContext &context, const Request &request) const override
    {
        std::optional<Admitted> admitted =
            admitOwnStatement(context, request, needs().right, Fields::User, Fields::Statement);
        if (!admitted)
            return std::nullopt;
        // The author is read from the values the statement writes and compared with the
        // connection's login, so the request field that names the user cannot decide it.
        if (writtenValue(admitted->statement, schema::col::Author) != request.connection.user) {
            context.refuse(request, u"录入者必须是登录的用户"_s);
            return std::nullopt;
        }
        return admitted;
    }

    void run(CommandContext &context, const Request &request, Admitted admitted) const override
    {
        runLoggedWrite(context, request, request.fields[Fields::User], std::move(admitted.statement),
                       MessageLabel::Show);
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeInsertAwardCommand()
{
    return std::make_unique<InsertAwardCommand>();
}
