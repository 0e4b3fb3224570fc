#include "boundsql.h"
#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "database.h"
#include "rights.h"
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
        if (!holdsRight(context, request, Right::Setup) || !namesOwnUser(context, request, Right::Setup, user))
            return;
        std::optional<Statement> statement = checkedStatement(context, request, 4);
        if (!statement)
            return;
        if (!context.database().countCommand())
            return;
        const QString shown = displayText(*statement);
        runLoggedWrite(context, request, user, *std::move(statement), shown, MessageLabel::Unchanged);
        context.setWatchdogPeriod(WatchdogPeriod);
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeDeleteNameCommand()
{
    return std::make_unique<DeleteNameCommand>();
}
