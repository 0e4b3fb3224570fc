#include "boundsql.h"
#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "database.h"
#include "protocol.h"
#include "rights.h"
#include "rowreply.h"
#include "schema.h"

namespace {

// 查询名单列表: the 姓名 of every row of the client's statement, each followed by ##.
class ReadNameListCommand final : public CommandHandler
{
public:
    qsizetype fieldCount() const override { return 5; }

    void run(CommandContext &context, const Request &request) const override
    {
        const std::optional<Statement> statement = checkedStatement(context, request, 4);
        if (!statement)
            return;
        if (!context.database().countCommand())
            return;
        sendRows(context, request, toBoundSql(*statement), proto::sep::NameList,
                 {{-1, schema::col::Name, ReplyColumn::Read::Converted}});
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeReadNameListCommand()
{
    return std::make_unique<ReadNameListCommand>();
}
