#pragma once

#include "loginthrottle.h"

#include <QString>

struct Connection;
class CommandContext;
struct Request;

// What a connection must have earned before a command runs on it.
enum class Right
{
    Anyone,
    User,  // a login on this connection
    Setup, // the initialization password on this connection
    SetupOrUser,
};

// Refuses the request (and returns false) when its connection lacks the right.
bool holdsRight(CommandContext &context, const Request &request, Right right);

// The user a request names must be the one logged in on its connection; commands of the
// initializer also accept an empty name.
bool namesOwnUser(CommandContext &context, const Request &request, Right right, const QString &user);

// Refuses the request (and returns false) while failed passwords shut out `secret` (of `name`, for
// a login) on the request's computer.
bool passesThrottle(CommandContext &context, const Request &request, LoginThrottle::Secret secret,
                    const QString &name = {});

// Counts a failed login of `name`, or initialization password, against the request's computer.
void recordPasswordFailure(CommandContext &context, const Request &request, LoginThrottle::Secret secret,
                           const QString &name = {});
