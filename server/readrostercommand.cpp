#include "boundsql.h"
#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "database.h"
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
        const std::optional<Statement> statement = checkedStatement(context, request, 5);
        if (!statement)
            return;
        if (!context.database().countCommand())
            return;
        QList<ReplyColumn> columns{{0, {}, ReplyColumn::Read::Converted}};
        for (int position = 1; position <= 8; ++position)
            columns.append({position, {}, ReplyColumn::Read::Text});
        sendRows(context, request, toBoundSql(*statement), proto::sep::Roster, columns);
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeReadRosterCommand()
{
    return std::make_unique<ReadRosterCommand>();
}
