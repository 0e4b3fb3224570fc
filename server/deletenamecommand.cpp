/*
 * Handles 删除姓名 in the needs/admit/run shape. needs declares the field count, the Setup right,
 * counting and a watchdog period of 60000. admit takes the user's own statement, and run writes it
 * through runLoggedWrite with the message label left unchanged.
 */
#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "requestlayout.h"
#include "writestatement.h"

namespace {

using Fields = layout::DeleteName;

// 删除姓名: one roster row by id; logged, the message label unchanged.
class DeleteNameCommand final : public CommandHandler
{
public:
    CommandNeeds needs() const override
    {
        return {.fieldCount = Fields::Count, .right = Right::Setup, .counted = true, .watchdogPeriod = 60000};
    }

    std::optional<Admitted> admit(CommandContext &context, const Request &request) const override
    {
        // Reading the right from needs() keeps the right checked here the same as the one declared
        // there.
        return admitOwnStatement(context, request, needs().right, Fields::User, Fields::Statement);
    }

    void run(CommandContext &context, const Request &request, Admitted admitted) const override
    {
        runLoggedWrite(context, request, request.fields[Fields::User], std::move(admitted.statement),
                       MessageLabel::Unchanged);
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeDeleteNameCommand()
{
    return std::make_unique<DeleteNameCommand>();
}
