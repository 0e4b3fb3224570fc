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

constexpr int WatchdogPeriod = 6000;

// 修改姓名: one roster row, unless another row (an id other than field 4) of the client's
// semester (field 9) already has the new name (field 5). Without a 密码 assignment the stored
// password stays.
class ModifyNameCommand final : public CommandHandler
{
public:
    qsizetype fieldCount() const override { return 10; }

    void run(CommandContext &context, const Request &request) const override
    {
        const QString &user = request.fields[6];
        if (!holdsRight(context, request, Right::Setup) || !namesOwnUser(context, request, Right::Setup, user))
            return;
        std::optional<Statement> statement = checkedStatement(context, request, 7);
        if (!statement)
            return;
        if (!context.database().countCommand())
            return;
        if (nameTakenByOther(context.database(), request.fields[5], request.fields[9], request.fields[4])) {
            context.reply(request, proto::bytes(proto::reply::Duplicate));
        } else {
            const QString shown = displayText(*statement);
            runLoggedWrite(context, request, user, *std::move(statement), shown, MessageLabel::Show);
        }
        context.setWatchdogPeriod(WatchdogPeriod);
    }

private:
    static bool nameTakenByOther(Database &database, const QString &name, const QString &semester, const QString &id)
    {
        std::optional<QSqlQuery> query = database.query(
            {u"SELECT \"id\" FROM \"教师名单表\" WHERE \"年度\" = ? AND \"姓名\" = ?"_s, {semester, name}});
        while (query && query->next()) {
            if (query->value(0).toString() != id)
                return true;
        }
        return false;
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeModifyNameCommand()
{
    return std::make_unique<ModifyNameCommand>();
}
