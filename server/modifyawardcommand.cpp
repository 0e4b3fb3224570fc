#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "connections.h"
#include "writestatement.h"

namespace {

// 修改绩效奖励: one award row by id, and only a row the logged-in user entered; not counted.
class ModifyAwardCommand final : public CommandHandler
{
public:
    qsizetype fieldCount() const override { return 10; }

    void run(CommandContext &context, const Request &request) const override
    {
        const QString &user = request.fields[6];
        std::optional<Statement> statement = checkedOwnStatement(context, request, Right::User, user, 7);
        if (!statement)
            return;
        runOwnAwardWrite(context, request, user, *std::move(statement), request.connection.user, MessageLabel::Show);
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeModifyAwardCommand()
{
    return std::make_unique<ModifyAwardCommand>();
}
