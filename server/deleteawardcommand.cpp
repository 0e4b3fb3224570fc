#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "connections.h"
#include "requestlayout.h"
#include "writestatement.h"

namespace {

using Fields = layout::DeleteAward;

// 删除奖励: one award row by id, and only a row the logged-in user entered.
class DeleteAwardCommand final : public CommandHandler
{
public:
    CommandNeeds needs() const override
    {
        return {.fieldCount = Fields::Count, .right = Right::User, .counted = true, .watchdogPeriod = std::nullopt};
    }

    std::optional<Admitted> admit(CommandContext &context, const Request &request) const override
    {
        return admitOwnStatement(context, request, needs().right, Fields::User, Fields::Statement);
    }

    void run(CommandContext &context, const Request &request, Admitted admitted) const override
    {
        runOwnAwardWrite(context, request, request.fields[Fields::User], std::move(admitted.statement),
                         request.connection.user, MessageLabel::Unchanged);
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeDeleteAwardCommand()
{
    return std::make_unique<DeleteAwardCommand>();
}
