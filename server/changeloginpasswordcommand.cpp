/*
 * Handles a user changing their own login password. It requires the user right and a statement
 * that checkedStatement accepts. It then compares the statement's name and semester conditions
 * with the connection's user and the server's current semester, refusing with a reason on either
 * mismatch. Only after both pass does it count the command and run the write.
 */
#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "connections.h"
#include "database.h"
#include "rights.h"
#include "schema.h"
#include "writestatement.h"

using namespace Qt::StringLiterals;

namespace {

// Text of the first where condition on `column`, whatever its operator; empty text when the
// statement has none.
QString conditionValue(const Statement &statement, const QString &column)
{
    for (const Condition &condition : statement.where) {
        if (condition.column == column)
            return condition.value.text;
    }
    return {};
}

// 用户修改登录密码: only the logged-in user's own row of the server's semester; stored hashed.
class ChangeLoginPasswordCommand final : public CommandHandler
{
public:
    qsizetype fieldCount() const override { return 3; }

    void run(CommandContext &context, const Request &request) const override
    {
        if (!holdsRight(context, request, Right::User))
            return;
        std::optional<Statement> statement = checkedStatement(context, request, 2);
        if (!statement)
            return;
        if (conditionValue(*statement, schema::col::Name) != request.connection.user) {
            context.refuse(request, u"只能修改本人的登录密码"_s);
            return;
        }
        if (conditionValue(*statement, schema::col::Semester) != context.serverSemester()) {
            context.refuse(request, u"只能修改本学期的登录密码"_s);
            return;
        }
        // Counting waits until both checks have passed; a false result here ends the request
        // without writing.
        if (!context.database().countCommand())
            return;
        runWrite(context, *std::move(statement));
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeChangeLoginPasswordCommand()
{
    return std::make_unique<ChangeLoginPasswordCommand>();
}
