#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "database.h"
#include "writestatement.h"

namespace {

constexpr int WatchdogPeriod = 60000;

// 删除姓名: one roster row by id; logged, the message label unchanged.
class DeleteNameCommand final : public CommandHandler
{
public:
    qsizetype fieldCount() const override { return 5; }

    void run(CommandContext &context, const Request &request) const override
    {
        const QString &user = request.fields[3];
        std::optional<Statement> statement = checkedOwnStatement(context, request, Right::Setup, user, 4);
        if (!statement)
            return;
        if (!context.database().countCommand())
            return;
        runLoggedWrite(context, request, user, *std::move(statement), MessageLabel::Unchanged);
        context.setWatchdogPeriod(WatchdogPeriod);
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeDeleteNameCommand()
{
    return std::make_unique<DeleteNameCommand>();
}
