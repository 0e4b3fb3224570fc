#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "database.h"
#include "namewrite.h"

namespace {

constexpr int WatchdogPeriod = 60000;

// 插入姓名: one roster row, unless the name it writes already has a row in the semester it writes.
class InsertNameCommand final : public CommandHandler
{
public:
    qsizetype fieldCount() const override { return 8; }

    void run(CommandContext &context, const Request &request) const override
    {
        const QString &user = request.fields[5];
        std::optional<Statement> statement = checkedOwnStatement(context, request, Right::Setup, user, 6);
        if (!statement)
            return;
        if (!context.database().countCommand())
            return;
        writeUniqueName(context, request, user, *std::move(statement));
        context.setWatchdogPeriod(WatchdogPeriod);
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeInsertNameCommand()
{
    return std::make_unique<InsertNameCommand>();
}
