#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "namewrite.h"
#include "requestlayout.h"

namespace {

using Fields = layout::ModifyName;

// 修改姓名: one roster row, unless another row of the semester it writes already has the name it
// writes. Without a 密码 assignment the stored password stays.
class ModifyNameCommand final : public CommandHandler
{
public:
    CommandNeeds needs() const override
    {
        return {.fieldCount = Fields::Count, .right = Right::Setup, .counted = true, .watchdogPeriod = 6000};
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

std::unique_ptr<CommandHandler> makeModifyNameCommand()
{
    return std::make_unique<ModifyNameCommand>();
}
