/*
 * Handles 删除奖励, a request of five fields: the fourth names the user and the fifth carries the
 * statement. Once checkedOwnStatement yields the statement and the command has been counted,
 * runOwnAwardWrite writes it on behalf of the connection's logged-in user.
 */
#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "connections.h"
#include "database.h"
#include "writestatement.h"

namespace {

// 删除奖励: one award row by id, and only a row the logged-in user entered.
class DeleteAwardCommand final : public CommandHandler
{
public:
    qsizetype fieldCount() const override { return 5; }

    void run(CommandContext &context, const Request &request) const override
    {
        const QString &user = request.fields[3];
        std::optional<Statement> statement = checkedOwnStatement(context, request, Right::User, user, 4);
        if (!statement)
            return;
        // False means the server is stopping, so the request ends without any write.
        if (!context.database().countCommand())
            return;
        runOwnAwardWrite(context, request, user, *std::move(statement), request.connection.user,
                         MessageLabel::Unchanged);
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeDeleteAwardCommand()
{
    return std::make_unique<DeleteAwardCommand>();
}
