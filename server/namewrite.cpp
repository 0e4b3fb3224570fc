/*
 * Checks that a roster write keeps names unique within a semester, and only then runs it as a
 * logged write shown on the message label; a clash sends the Duplicate reply and writes nothing.
 */
#include "namewrite.h"

#include "boundsql.h"
#include "commandcontext.h"
#include "database.h"
#include "protocol.h"
#include "writestatement.h"

using namespace Qt::StringLiterals;

namespace {

bool nameTaken(Database &database, const RosterName &target)
{
    ActiveQuery query = database.query(
        {u"SELECT \"id\" FROM \"教师名单表\" WHERE \"年度\" = ? AND \"姓名\" = ?"_s, {target.semester, target.name}});
    while (query && query->next()) {
        // The row being changed may keep its own name, so a match carrying target.rowId is
        // skipped; any other id means the name is taken. A query that could not run finds nothing,
        // and the write goes ahead.
        if (query->value(0).toString() != target.rowId)
            return true;
    }
    return false;
}

} // namespace

void writeUniqueName(CommandContext &context, const Request &request, const QString &user, Statement statement,
                     const RosterName &target)
{
    if (nameTaken(context.database(), target))
        context.reply(request, proto::bytes(proto::reply::Duplicate));
    else
        runLoggedWrite(context, request, user, std::move(statement), MessageLabel::Show);
}
