#include "boundsql.h"
#include "checkedstatement.h"
#include "commandcontext.h"
#include "commands.h"
#include "connections.h"
#include "database.h"
#include "deferrer.h"
#include "passwords.h"
#include "protocol.h"
#include "requestlayout.h"
#include "rights.h"
#include "schema.h"

#include <QSqlRecord>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Fields = layout::Login;

struct StaffRow
{
    QVariant id;
    QString name;
    QString password;
    QString post;
};

// The rows of the statement; nothing when it failed or a value is not text.
std::optional<QList<StaffRow>> staffRows(Database &database, const Statement &statement)
{
    ActiveQuery query = database.query(toBoundSql(statement));
    if (!query)
        return std::nullopt;
    const QSqlRecord record = query->record();
    const int id = record.indexOf(schema::col::Id);
    const int name = record.indexOf(schema::col::Name);
    const int password = record.indexOf(schema::col::Password);
    const int post = record.indexOf(schema::col::Post);
    QList<StaffRow> rows;
    while (query->next()) {
        StaffRow row{query->value(id), query->value(name).toString(), query->value(password).toString(),
                     query->value(post).toString()};
        for (const int column : {name, password, post}) {
            if (query->value(column).metaType().id() != QMetaType::QString)
                return std::nullopt;
        }
        rows.append(row);
    }
    return rows;
}

// Failures count per name and computer, and per computer across names.
bool passesNameThrottle(CommandContext &context, const Request &request)
{
    return passesThrottle(context, request, LoginThrottle::Secret::Login, request.fields[Fields::User]);
}

void recordFailedLogin(CommandContext &context, const Request &request)
{
    recordPasswordFailure(context, request, LoginThrottle::Secret::Login, request.fields[Fields::User]);
}

// A row's password check, made off the worker: whether it passed, and the hash to store when the
// row held its password in clear.
struct RowCheck
{
    StaffRow row;
    bool candidate = false;
    bool passed = false;
    std::optional<QString> rehash;
};

void verifyRows(QList<RowCheck> &checks, const QString &typed)
{
    for (RowCheck &check : checks) {
        if (!check.candidate)
            continue;
        check.passed = passwords::verify(check.row.password, typed);
        if (check.passed && !passwords::isHash(check.row.password))
            check.rehash = passwords::hash(typed);
    }
}

// 用户登录系统了: the rows are found by semester, name and post; the password is verified against
// the stored hash, never compared in SQL, on the password pool. One reply per row.
class LoginCommand final : public CommandHandler
{
public:
    CommandNeeds needs() const override
    {
        return {.fieldCount = Fields::Count, .right = Right::Anyone, .counted = true};
    }

    std::optional<Admitted> admit(CommandContext &context, const Request &request) const override
    {
        if (!passesNameThrottle(context, request))
            return std::nullopt;
        std::optional<Admitted> admitted = admitStatement(context, request, Fields::Statement);
        if (!admitted || !ofServerSemester(context, request, admitted->statement))
            return std::nullopt;
        return admitted;
    }

    void run(CommandContext &context, const Request &request, Admitted admitted) const override
    {
        Statement &statement = admitted.statement;
        const QString shown = displayText(statement);
        const QString &name = request.fields[Fields::User];
        const QString &typed = request.fields[Fields::Password];
        const bool sameTyped = takePasswordCondition(statement) == typed;
        const std::optional<QList<StaffRow>> rows = staffRows(context.database(), statement);
        if (!rows)
            return;
        auto checks = std::make_shared<QList<RowCheck>>();
        for (const StaffRow &row : *rows)
            checks->append({row, sameTyped && row.name == name && row.post != proto::reserved::NoPost, false, {}});
        Settlement answer = [checks, shown](CommandContext &context, const Request &request) {
            settle(context, request, *checks, shown);
        };
        if (std::none_of(checks->begin(), checks->end(), [](const RowCheck &check) { return check.candidate; })) {
            answer(context, request);
            return;
        }
        context.deferrer().defer(
            request, [checks, typed] { verifyRows(*checks, typed); }, std::move(answer));
    }

private:
    static void settle(CommandContext &context, const Request &request, const QList<RowCheck> &checks,
                       const QString &shown)
    {
        // Failures of other connections from the address, settled meanwhile, may have shut it out:
        // then this answer is withheld as if the login had arrived after them.
        if (!passesNameThrottle(context, request))
            return;
        // No row (an unknown name, or staff without a post) is a failed login like a wrong password.
        if (checks.isEmpty())
            context.reply(request, proto::bytes(proto::reply::LoginFailure));
        bool passed = false;
        for (const RowCheck &check : checks) {
            if (check.passed) {
                passed = true;
                accept(context, request, check, shown);
            } else {
                context.reply(request, proto::bytes(proto::reply::LoginFailure));
            }
        }
        if (!passed)
            recordFailedLogin(context, request);
    }

    // Staff who left keep their rows of past semesters; only the current roster logs in.
    static bool ofServerSemester(CommandContext &context, const Request &request, const Statement &statement)
    {
        const QString semester = context.serverSemester();
        const bool current = std::all_of(statement.where.begin(), statement.where.end(), [&](const Condition &c) {
            return c.column != schema::col::Semester || c.value.text == semester;
        });
        if (current)
            return true;
        recordFailedLogin(context, request);
        context.logRefusal(request,
                           CommandContext::userLine(request, request.fields[Fields::User],
                                                    u" ◆登录被拒绝：不是本学期（"_s + semester + u"）的名单"_s));
        context.reply(request, proto::bytes(proto::reply::LoginFailure));
        return false;
    }

    static QString takePasswordCondition(Statement &statement)
    {
        QString password;
        statement.where.removeIf([&password](const Condition &condition) {
            if (condition.column != schema::col::Password)
                return false;
            password = condition.value.text;
            return true;
        });
        return password;
    }

    static void accept(CommandContext &context, const Request &request, const RowCheck &check, const QString &shown)
    {
        const QString &name = request.fields[Fields::User];
        request.connection.user = name;
        // Everything is done before the reply, so a client that has it can rely on it.
        // A password brought in from elsewhere in clear is stored as a hash from its first use.
        if (check.rehash)
            context.database().execute({u"UPDATE \"教师名单表\" SET \"密码\" = ? WHERE \"id\" = ?"_s,
                                        {*check.rehash, check.row.id},
                                        proto::table::Roster});
        context.showMessage(request, name, shown);
        context.logUserLine(request, name, u" ◆登陆系统。"_s);
        context.reply(request, proto::loginSuccessReply(check.row.post));
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeLoginCommand()
{
    return std::make_unique<LoginCommand>();
}
