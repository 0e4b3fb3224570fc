#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "connections.h"
#include "requestlayout.h"
#include "schema.h"
#include "statementcommand.h"
#include "writestatement.h"

using namespace Qt::StringLiterals;

namespace {

using Fields = layout::InsertAward;

// The user's own statement, and the row it writes names that user as its author.
std::optional<Admitted> admitOwnAward(CommandContext &context, const Request &request)
{
    std::optional<Admitted> admitted =
        admitOwnStatement(context, request, Right::User, Fields::User, Fields::Statement);
    if (admitted && writtenValue(admitted->statement, schema::col::Author) != request.connection.user) {
        context.refuse(request, u"录入者必须是登录的用户"_s);
        return std::nullopt;
    }
    return admitted;
}

} // namespace

// 插入绩效奖励: one award row entered by the logged-in user; not counted.
std::unique_ptr<CommandHandler> makeInsertAwardCommand()
{
    return std::make_unique<StatementCommand>(
        CommandNeeds{.fieldCount = Fields::Count, .right = Right::User, .writes = true}, admitOwnAward,
        loggedWrite(Fields::User, MessageLabel::Show));
}
