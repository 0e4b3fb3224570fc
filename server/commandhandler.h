#pragma once

#include <QtGlobal>

class CommandContext;
struct Request;

// Executes one command. Requests with fewer fields than fieldCount() never reach run().
class CommandHandler
{
public:
    virtual ~CommandHandler() = default;
    virtual qsizetype fieldCount() const = 0; // field 0 (the client number) included
    virtual void run(CommandContext &context, const Request &request) const = 0;
};
