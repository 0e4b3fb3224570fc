#include "boundsql.h"
#include "commandcontext.h"
#include "commands.h"
#include "database.h"
#include "protocol.h"
#include "rights.h"
#include "rowreply.h"

using namespace Qt::StringLiterals;

namespace {

// 读工作类别: the whole work-category table, whatever statement the request carries; the four
// choice columns and the amount of every row, each followed by AA.
class ReadWorkCategoriesCommand final : public CommandHandler
{
public:
    qsizetype fieldCount() const override { return 6; }

    void run(CommandContext &context, const Request &request) const override
    {
        if (request.fields[2] != proto::table::WorkCategories) {
            context.refuse(request, u"不允许的表：%1"_s.arg(request.fields[2]));
            return;
        }
        if (!context.database().countCommand())
            return;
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
