#pragma once

#include "commandhandler.h"

#include <QList>
#include <QString>

struct BoundSql;
class CommandContext;
struct Request;

// One value of every reply row: a column found by position (from 0) or by name, read as text
// (a value that is not text makes the reply impossible) or converted to text.
struct ReplyColumn
{
    enum class Read
    {
        Text,
        Converted
    };
    int position = -1;
    QString name;
    Read read = Read::Text;
};

// Runs the query and sends every listed value of every row followed by `separator`, as one reply.
// No rows: no reply, unless the reply has a `lead`: it then begins with it and is sent even
// without rows, so "none" can be told from "not answered". A rejected query or a value that cannot
// be read: nothing is sent. A password column is always sent empty.
void sendRows(CommandContext &context, const Request &request, const BoundSql &sql, const QString &separator,
              const QList<ReplyColumn> &columns, const QString &lead = {});

// What a query command runs on its checked statement: sendRows with it.
StatementRun statementRows(const QString &separator, const QList<ReplyColumn> &columns, const QString &lead = {});

// Column 0 (the id) converted to text, then columns 1 to `textColumns` read as text.
QList<ReplyColumn> idAndTextColumns(int textColumns);
