#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "connections.h"
#include "schema.h"
#include "writestatement.h"

using namespace Qt::StringLiterals;

namespace {

// 插入绩效奖励: one award row entered by the logged-in user; not counted.
class InsertAwardCommand final : public CommandHandler
{
public:
    qsizetype fieldCount() const override { return 8; }

    void run(CommandContext &context, const Request &request) const override
    {
        const QString &user = request.fields[5];
        std::optional<Statement> statement = checkedOwnStatement(context, request, Right::User, user, 6);
        if (!statement)
            return;
        if (writtenValue(*statement, schema::col::Author) != request.connection.user) {
            context.refuse(request, u"录入者必须是登录的用户"_s);
            return;
        }
        runLoggedWrite(context, request, user, *std::move(statement), MessageLabel::Show);
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeInsertAwardCommand()
{
    return std::make_unique<InsertAwardCommand>();
}
