#include "boundsql.h"
#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "database.h"
#include "protocol.h"
#include "rights.h"
#include "writestatement.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int WatchdogPeriod = 60000;

// 插入姓名: one roster row, unless the name (field 3) already has a row in the client's
// semester (field 7).
class InsertNameCommand final : public CommandHandler
{
public:
    qsizetype fieldCount() const override { return 8; }

    void run(CommandContext &context, const Request &request) const override
    {
        const QString &user = request.fields[5];
        if (!holdsRight(context, request, Right::Setup) || !namesOwnUser(context, request, Right::Setup, user))
            return;
        std::optional<Statement> statement = checkedStatement(context, request, 6);
        if (!statement)
            return;
        if (!context.database().countCommand())
            return;
        if (nameTaken(context.database(), request.fields[3], request.fields[7])) {
            context.reply(request, proto::bytes(proto::reply::Duplicate));
        } else {
            const QString shown = displayText(*statement);
            runLoggedWrite(context, request, user, *std::move(statement), shown, MessageLabel::Show);
        }
        context.setWatchdogPeriod(WatchdogPeriod);
    }

private:
    static bool nameTaken(Database &database, const QString &name, const QString &semester)
    {
        std::optional<QSqlQuery> query = database.query(
            {u"SELECT 1 FROM \"教师名单表\" WHERE \"年度\" = ? AND \"姓名\" = ? LIMIT 1"_s, {semester, name}});
        return query && query->next();
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeInsertNameCommand()
{
    return std::make_unique<InsertNameCommand>();
}
