/*
 * Handles a user changing their own login password in phases. needs declares a counted write
 * requiring the user right. admit parses and shape-checks the statement, then requires its name
 * condition to equal the connection's user and its semester condition to equal the server's
 * current semester. run executes the admitted statement as a write.
 */
#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "connections.h"
#include "requestlayout.h"
#include "schema.h"
#include "writestatement.h"

using namespace Qt::StringLiterals;

namespace {

using Fields = layout::ChangeLoginPassword;

// First where condition on the column, whatever its operator; empty text when there is none.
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
    CommandNeeds needs() const override
    {
        return {.fieldCount = Fields::Count, .right = Right::User, .counted = true, .writes = true};
    }

    std::optional<Admitted> admit(CommandContext &context, const Request &request) const override
    {
        std::optional<Admitted> admitted = admitStatement(context, request, Fields::Statement);
        if (!admitted)
            return std::nullopt;
        if (conditionValue(admitted->statement, schema::col::Name) != request.connection.user) {
            context.refuse(request, u"只能修改本人的登录密码"_s);
            return std::nullopt;
        }
        // The semester is computed from the clock at admit time.
        if (conditionValue(admitted->statement, schema::col::Semester) != context.serverSemester()) {
            context.refuse(request, u"只能修改本学期的登录密码"_s);
            return std::nullopt;
        }
        return admitted;
    }

    void run(CommandContext &context, const Request &, Admitted admitted) const override
    {
        runWrite(context, std::move(admitted.statement));
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeChangeLoginPasswordCommand()
{
    return std::make_unique<ChangeLoginPasswordCommand>();
}
