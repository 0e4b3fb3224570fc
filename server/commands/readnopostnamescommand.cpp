#include "commands.h"
#include "protocol.h"
#include "requestlayout.h"
#include "rowreply.h"
#include "schema.h"
#include "statementcommand.h"

// 查询非职务名单: the names of the semester that can never log in, after a marker of its own, which
// is sent also when there are none, so a desk knows that none of its names is such a name.
std::unique_ptr<CommandHandler> makeReadNoPostNamesCommand()
{
    using Fields = layout::ReadNoPostNames;
    return std::make_unique<StatementCommand>(
        CommandNeeds{.fieldCount = Fields::Count, .right = Right::Anyone, .counted = true}, Fields::Statement,
        std::nullopt,
        statementRows(proto::sep::NameList, {{-1, schema::col::Name, ReplyColumn::Read::Converted}},
                      proto::reply::NoPostNames));
}
