/*
 * Holds the checks that commands run before they act. held maps a Right to success, or to a
 * failure carrying its reason. holdsRight, namesOwnUser and passesThrottle each refuse the request
 * through the context and return false. A login means a non-empty user on the connection.
 */
#include "rights.h"

#include "commandcontext.h"
#include "connections.h"
#include "outcome.h"

using namespace Qt::StringLiterals;

namespace {

Outcome held(Right right, const Connection &connection)
{
    const auto unless = [](bool holds, const QString &reason) {
        return holds ? Outcome::success() : Outcome::failure(reason);
    };
    const bool user = !connection.user.isEmpty();
    switch (right) {
    case Right::Anyone:
        return Outcome::success();
    case Right::User:
        return unless(user, u"请先登录"_s);
    case Right::Setup:
        return unless(connection.setup, u"请先输入系统初始化密码"_s);
    case Right::SetupOrUser:
        return unless(connection.setup || user, u"请先登录或输入系统初始化密码"_s);
    }
    // Reached only with a value outside the enumeration, which is let through.
    return Outcome::success();
}

} // namespace

bool holdsRight(CommandContext &context, const Request &request, Right right)
{
    const Outcome rightHeld = held(right, request.connection);
    if (!rightHeld.failed())
        return true;
    context.refuse(request, rightHeld.reason());
    return false;
}

bool namesOwnUser(CommandContext &context, const Request &request, Right right, const QString &user)
{
    // Example: a Setup command naming no user passes. A User command naming no user is refused
    // even when nobody is logged in, since an empty name never matches.
    const bool emptyAllowed = right == Right::Setup && user.isEmpty();
    if (emptyAllowed || (!user.isEmpty() && user == request.connection.user))
        return true;
    context.refuse(request, u"录入者与本连接登录的用户不符"_s);
    return false;
}

bool passesThrottle(CommandContext &context, const Request &request, LoginThrottle::Secret secret, const QString &name)
{
    if (!context.throttle().isBlocked(secret, request.connection.address, name))
        return true;
    context.refuse(request, u"密码错误次数过多，请十分钟后再试"_s);
    return false;
}

void recordPasswordFailure(CommandContext &context, const Request &request, LoginThrottle::Secret secret,
                           const QString &name)
{
    context.throttle().recordFailure(secret, request.connection.address, name);
}
