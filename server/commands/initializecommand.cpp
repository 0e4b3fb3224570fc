/*
 * Opens a connection's initializer commands. admit() checks the statement's table and the
 * initialization-password throttle. run() then reads the settings row, verifies the typed password
 * and, on a match, marks the connection as setup and sends three replies. A failed check is
 * recorded against the throttle, logged within the computer's refusal share and answered with the
 * setup-failure reply. A password still stored in clear is replaced by its hash on its first
 * successful use.
 */
#include "boundsql.h"
#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "connections.h"
#include "database.h"
#include "gbk.h"
#include "passwords.h"
#include "protocol.h"
#include "requestlayout.h"
#include "rights.h"

using namespace Qt::StringLiterals;

namespace {

using Fields = layout::Initialize;

struct SettingsRow
{
    QString password;
    QString initializer;
};

std::optional<SettingsRow> firstSettingsRow(Database &database)
{
    ActiveQuery query = database.query({u"SELECT \"密码\", \"录入者姓名\" FROM \"系统设置表\""_s, {}});
    // Only the first row is read; a failed query or an empty table gives nothing.
    if (!query || !query->next())
        return std::nullopt;
    const QVariant password = query->value(0);
    const QVariant initializer = query->value(1);
    // A value of any type but text in either column yields nothing rather than a converted string.
    if (password.metaType().id() != QMetaType::QString || initializer.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return SettingsRow{password.toString(), initializer.toString()};
}

// 初始化本系统: the typed password is verified against the stored hash. Only a match is answered
// with the setup reply (carrying the password as typed, never the stored one) and the connected
// reply, and opens the initializer's commands on this connection.
class InitializeCommand final : public CommandHandler
{
public:
    CommandNeeds needs() const override
    {
        return {.fieldCount = Fields::Count, .right = Right::Anyone, .counted = true};
    }

    std::optional<Admitted> admit(CommandContext &context, const Request &request) const override
    {
        std::optional<Admitted> admitted = admitTable(context, request, Fields::Table, proto::table::Settings);
        if (!admitted || !passesThrottle(context, request, LoginThrottle::Secret::Initialization))
            return std::nullopt;
        return admitted;
    }

    void run(CommandContext &context, const Request &request, Admitted) const override
    {
        const std::optional<SettingsRow> row = firstSettingsRow(context.database());
        // Without a readable settings row the request ends with no reply at all.
        if (!row)
            return;
        const QString &typed = request.fields[Fields::Password];
        if (!passwords::verify(row->password, typed)) {
            recordPasswordFailure(context, request, LoginThrottle::Secret::Initialization);
            // Within the computer's share of refusal lines; what was typed is never written.
            context.logRefusal(request, u" ◆句柄："_s + QString::number(request.client) + u" ◆初始化密码错误，来自 "_s +
                                            request.connection.address);
            context.reply(request, proto::bytes(proto::reply::SetupFailed));
            return;
        }
        // The connection gets the setup right before any reply goes out.
        request.connection.setup = true;
        // When hashing fails the clear password stays stored and the initialization still
        // succeeds.
        if (!passwords::isHash(row->password)) {
            if (const std::optional<QString> hashed = passwords::hash(typed))
                context.database().execute(
                    {u"UPDATE \"系统设置表\" SET \"密码\" = ?"_s, {*hashed}, proto::table::Settings});
        }
        context.logLine(u"开始初始化系统……"_s);
        context.reply(request, proto::setupReply(typed, row->initializer));
        context.reply(request, proto::setupConnectedReply(row->initializer));
        // The third reply is the daily copies' status text, encoded as GBK.
        context.reply(request, gbk::encode(context.copyStatus()));
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeInitializeCommand()
{
    return std::make_unique<InitializeCommand>();
}
