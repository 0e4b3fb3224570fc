#include "commands.h"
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
        sendStatementRows(context, request, 4, proto::sep::NameList,
                          {{-1, schema::col::Name, ReplyColumn::Read::Converted}});
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeReadNameListCommand()
{
    return std::make_unique<ReadNameListCommand>();
}
