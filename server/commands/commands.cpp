/*
 * Maps each command text to its one handler, built once from a list of factory functions on the
 * first lookup and shared by every later call. findCommand hands out a raw pointer into that
 * table; the table is a function-local static, so the pointer stays valid for the rest of the
 * program.
 */
#include "commands.h"

#include "protocol.h"

#include <QHash>

namespace {

using Table = QHash<QString, std::shared_ptr<const CommandHandler>>;

Table buildTable()
{
    using namespace proto::cmd;
    // Each entry pairs a proto::cmd text with the factory that builds its handler; a command left
    // out here is unknown to findCommand.
    const std::pair<QString, std::unique_ptr<CommandHandler> (*)()> factories[] = {
        {ReadRoster, makeReadRosterCommand},
        {ReadAwards, makeReadAwardsCommand},
        {ReadWorkCategories, makeReadWorkCategoriesCommand},
        {Login, makeLoginCommand},
        {ReadNameList, makeReadNameListCommand},
        {ReadNoPostNames, makeReadNoPostNamesCommand},
        {ReadAmounts, makeReadAmountsCommand},
        {Initialize, makeInitializeCommand},
        {ChangeSetupPassword, makeChangeSetupPasswordCommand},
        {ChangeAmount, makeChangeAmountCommand},
        {ChangeLoginPassword, makeChangeLoginPasswordCommand},
        {SetSemester, makeSetSemesterCommand},
        {InsertName, makeInsertNameCommand},
        {ModifyName, makeModifyNameCommand},
        {DeleteName, makeDeleteNameCommand},
        {InsertAward, makeInsertAwardCommand},
        {ModifyAward, makeModifyAwardCommand},
        {DeleteAward, makeDeleteAwardCommand},
    };
    Table table;
    // QHash::insert replaces the value of an existing key, so a command text listed twice keeps
    // the handler of its later entry.
    for (const auto &[command, make] : factories)
        table.insert(command, make());
    return table;
}

} // namespace

const CommandHandler *findCommand(const QString &command)
{
    static const Table table = buildTable();
    // value() gives an empty shared_ptr for an unknown key, so get() yields null for it.
    return table.value(command).get();
}
