/*
 * Sends the whole work-category table to any connection. admit compares the request's table field
 * with the work-category table name. run then ignores the client's statement and reads every row
 * with its own fixed query.
 */
#include "boundsql.h"
#include "checkedstatement.h"
#include "commands.h"
#include "protocol.h"
#include "requestlayout.h"
#include "rowreply.h"

using namespace Qt::StringLiterals;

namespace {

using Fields = layout::ReadWorkCategories;

// 读工作类别: the whole work-category table, whatever statement the request carries; the four
// choice columns and the amount of every row, each followed by AA.
class ReadWorkCategoriesCommand final : public CommandHandler
{
public:
    CommandNeeds needs() const override
    {
        return {.fieldCount = Fields::Count, .right = Right::Anyone, .counted = true, .watchdogPeriod = std::nullopt};
    }

    std::optional<Admitted> admit(CommandContext &context, const Request &request) const override
    {
        return admitTable(context, request, Fields::Table, proto::table::WorkCategories);
    }

    void run(CommandContext &context, const Request &request, Admitted) const override
    {
        // Index 0 of SELECT * is never sent. Indexes 1 to 4 go out as stored text, and index 5,
        // the amount, is read as Converted.
        const QList<ReplyColumn> columns{{1, {}, ReplyColumn::Read::Text},
                                         {2, {}, ReplyColumn::Read::Text},
                                         {3, {}, ReplyColumn::Read::Text},
                                         {4, {}, ReplyColumn::Read::Text},
                                         {5, {}, ReplyColumn::Read::Converted}};
        sendRows(context, request, {u"SELECT * FROM \"工作类别表\""_s, {}}, proto::sep::WorkCategories, columns);
    }
};

} // namespace

std::unique_ptr<CommandHandler> makeReadWorkCategoriesCommand()
{
    return std::make_unique<ReadWorkCategoriesCommand>();
}
