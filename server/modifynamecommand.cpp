#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "database.h"
#include "namewrite.h"

namespace {

constexpr int WatchdogPeriod = 6000;

// 修改姓名: one roster row, unless another row of the semester it writes already has the name it
// writes. Without a 密码 assignment the stored password stays.
class ModifyNameCommand final : public CommandHandler
{
public:
    qsizetype fieldCount() const override { return 10; }

    void run(CommandContext &context, const Request &request) const override
    {
        const QString &user = request.fields[6];
        std::optional<Statement> statement = checkedOwnStatement(context, request, Right::Setup, user, 7);
        if (!statement)
            return;
        if (!context.database().countCommand())
            return;
        writeUniqueName(context, request, user, *std::move(statement));
        context.setWatchdogPeriod(WatchdogPeriod);
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeModifyNameCommand()
{
    return std::make_unique<ModifyNameCommand>();
}
