#pragma once

#include "rights.h"
#include "statement.h"

#include <QtGlobal>

#include <functional>
#include <optional>

class CommandContext;
struct Request;

// What a command needs before it runs; the worker applies it alike for every command.
struct CommandNeeds
{
    qsizetype fieldCount = 0; // the command included; shorter requests are dropped unanswered
    Right right = Right::Anyone;
    bool counted = false;                // counted for the database's reopen cycle, after admit()
    std::optional<int> watchdogPeriod{}; // set after run(), in milliseconds
    bool writes = false;                 // refused while the disk runs short, after admit()
};

// What a request's checks let through to its run.
struct Admitted
{
    Statement statement; // the checked statement; a default one for commands that carry none
};

// What a command that carries a statement does with it once admitted.
using StatementRun = std::function<void(CommandContext &context, const Request &request, Statement statement)>;

// Executes one command. The worker checks the right, then admit(), then for a write the room on
// the disk, counts the command, then run(), then sets the watchdog period; a refusal at any step
// ends the request there.
class CommandHandler
{
public:
    virtual ~CommandHandler() = default;
    virtual CommandNeeds needs() const = 0;
    // Refuses what may not run; reads nothing from the database.
    virtual std::optional<Admitted> admit(CommandContext &context, const Request &request) const = 0;
    virtual void run(CommandContext &context, const Request &request, Admitted admitted) const = 0;
};
