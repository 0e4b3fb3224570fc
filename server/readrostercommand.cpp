#include "commands.h"
#include "protocol.h"
#include "rights.h"
#include "rowreply.h"

namespace {

// 查询名单全表: id and the eight roster columns of every row, each followed by ◆◆; the
// password column goes out empty.
class ReadRosterCommand final : public CommandHandler
{
public:
    qsizetype fieldCount() const override { return 6; }

    void run(CommandContext &context, const Request &request) const override
    {
        if (!holdsRight(context, request, Right::SetupOrUser))
            return;
        sendStatementRows(context, request, 5, proto::sep::Roster, idAndTextColumns(8));
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeReadRosterCommand()
{
    return std::make_unique<ReadRosterCommand>();
}
