#include "rights.h"

#include "commandcontext.h"
#include "connections.h"
#include "loginthrottle.h"

using namespace Qt::StringLiterals;

namespace {

QString missing(Right right, const Connection &connection)
{
    const bool user = !connection.user.isEmpty();
    switch (right) {
    case Right::Anyone:
        return {};
    case Right::User:
        return user ? QString() : u"请先登录"_s;
    case Right::Setup:
        return connection.setup ? QString() : u"请先输入系统初始化密码"_s;
    case Right::SetupOrUser:
        return connection.setup || user ? QString() : u"请先登录或输入系统初始化密码"_s;
    }
    return {};
}

} // namespace

bool holdsRight(CommandContext &context, const Request &request, Right right)
{
    const QString reason = missing(right, request.connection);
    if (reason.isEmpty())
        return true;
    context.refuse(request, reason);
    return false;
}

bool namesOwnUser(CommandContext &context, const Request &request, Right right, const QString &user)
{
    const bool emptyAllowed = right == Right::Setup && user.isEmpty();
    if (emptyAllowed || (!user.isEmpty() && user == request.connection.user))
        return true;
    context.refuse(request, u"录入者与本连接登录的用户不符"_s);
    return false;
}

bool passesThrottle(CommandContext &context, const Request &request)
{
    if (!context.throttle().isBlocked(request.connection.address))
        return true;
    context.refuse(request, u"密码错误次数过多，请十分钟后再试"_s);
    return false;
}

void recordPasswordFailure(CommandContext &context, const Request &request)
{
    context.throttle().recordFailure(request.connection.address);
}
