#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "database.h"
#include "namewrite.h"

namespace {

constexpr int WatchdogPeriod = 6000;

// 修改姓名: one roster row, unless another row (an id other than field 4) of the client's
// semester (field 9) already has the new name (field 5). Without a 密码 assignment the stored
// password stays.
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
        writeUniqueName(context, request, user, *std::move(statement),
                        {request.fields[5], request.fields[9], request.fields[4]});
        context.setWatchdogPeriod(WatchdogPeriod);
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeModifyNameCommand()
{
    return std::make_unique<ModifyNameCommand>();
}
