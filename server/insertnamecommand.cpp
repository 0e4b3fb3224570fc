#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "namewrite.h"
#include "requestlayout.h"

namespace {

using Fields = layout::InsertName;

// 插入姓名: one roster row, unless the name it writes already has a row in the semester it writes.
class InsertNameCommand final : public CommandHandler
{
public:
    CommandNeeds needs() const override
    {
        return {.fieldCount = Fields::Count, .right = Right::Setup, .counted = true, .watchdogPeriod = 60000};
    }

    std::optional<Admitted> admit(CommandContext &context, const Request &request) const override
    {
        return admitOwnStatement(context, request, needs().right, Fields::User, Fields::Statement);
    }

    void run(CommandContext &context, const Request &request, Admitted admitted) const override
    {
        writeUniqueName(context, request, request.fields[Fields::User], std::move(admitted.statement));
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeInsertNameCommand()
{
    return std::make_unique<InsertNameCommand>();
}
