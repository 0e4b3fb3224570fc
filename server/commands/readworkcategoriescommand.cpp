/*
 * Builds the handler that reads the work-category table. Admission goes through admitTable with
 * the request's table field and the work-category table. The run ignores the checked statement and
 * always selects every row of 工作类别表. The reply goes through sendRows, so it can be taken from or
 * kept among the kept replies under that table.
 */
#include "boundsql.h"
#include "checkedstatement.h"
#include "commands.h"
#include "protocol.h"
#include "requestlayout.h"
#include "rowreply.h"
#include "statementcommand.h"

using namespace Qt::StringLiterals;

// 读工作类别: the whole work-category table, whatever statement the request carries; the four
// choice columns and the amount of every row, each followed by AA.
std::unique_ptr<CommandHandler> makeReadWorkCategoriesCommand()
{
    using Fields = layout::ReadWorkCategories;
    return std::make_unique<StatementCommand>(
        CommandNeeds{.fieldCount = Fields::Count, .right = Right::Anyone, .counted = true},
        [](CommandContext &context, const Request &request) {
            return admitTable(context, request, Fields::Table, proto::table::WorkCategories);
        },
        [](CommandContext &context, const Request &request, Statement) {
            // Positions 1 to 4 must hold text or nothing is sent; position 5 is converted, so a
            // number there goes out as its text. Position 0 is not listed and is never sent.
            const QList<ReplyColumn> columns{{1, {}, ReplyColumn::Read::Text},
                                             {2, {}, ReplyColumn::Read::Text},
                                             {3, {}, ReplyColumn::Read::Text},
                                             {4, {}, ReplyColumn::Read::Text},
                                             {5, {}, ReplyColumn::Read::Converted}};
            // The statement is fixed text with no bound values, so the reply key differs between
            // requests only by their first field.
            sendRows(context, request, {u"SELECT * FROM \"工作类别表\""_s, {}, proto::table::WorkCategories},
                     proto::sep::WorkCategories, columns);
        });
}
