#include "commands.h"
#include "protocol.h"
#include "requestlayout.h"
#include "rowreply.h"
#include "schema.h"
#include "statementcommand.h"

// 查询名单列表: the 姓名 of every row of the client's statement, each followed by ##.
std::unique_ptr<CommandHandler> makeReadNameListCommand()
{
    using Fields = layout::ReadNameList;
    return std::make_unique<StatementCommand>(
        CommandNeeds{.fieldCount = Fields::Count, .right = Right::Anyone, .counted = true}, Fields::Statement,
        std::nullopt, statementRows(proto::sep::NameList, {{-1, schema::col::Name, ReplyColumn::Read::Converted}}));
}
