#pragma once

#include <QStringList>

#include <functional>

class CommandContext;
struct Request;

// Work a command hands off the worker's thread (a password check), finished on the worker.
using Settlement = std::function<void(CommandContext &context, const Request &request)>;

class Deferrer
{
public:
    virtual ~Deferrer() = default;
    // Runs `offWorker` on another thread, then `settle` on the worker with the same request.
    // Until then, whatever else arrives on the request's connection waits, in order.
    virtual void defer(const Request &request, std::function<void()> offWorker, Settlement settle) = 0;
};
