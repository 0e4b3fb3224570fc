/*
 * Lists the columns of each of the four tables in the order replies rely on, and turns those lists
 * into the statements that create a new database, so a column added in columnsOf also appears in
 * createStatements.
 */
#include "schema.h"

#include "protocol.h"

namespace schema {

QStringList columnsOf(const QString &table)
{
    using namespace col;
    if (table == proto::table::Roster)
        return {Id, Name, Post, SubjectGroup, Duty, Semester, Author, Right, Password};
    if (table == proto::table::Awards)
        return {Id, Name, Post, AwardName, AwardLevel, Amount, Semester, Author};
    if (table == proto::table::WorkCategories)
        return {Id, PostChoice, SubjectGroupChoice, DutyChoice, AwardLevel, Amount};
    if (table == proto::table::Settings)
        return {Password, Initializer};
    return {};
}

QStringList createStatements()
{
    QStringList statements;
    for (const QString &table : {proto::table::Roster, proto::table::Awards, proto::table::WorkCategories,
                                 proto::table::Settings}) {
        QStringList columns;
        for (const QString &column : columnsOf(table)) {
            // Only id becomes an auto-numbered integer key; every other column is text that cannot
            // be null and defaults to '', so the Settings table, which has no id, has no key
            // column.
            columns.append(column == col::Id ? QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT")
                                             : column + QStringLiteral(" TEXT NOT NULL DEFAULT ''"));
        }
        statements.append(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(QStringLiteral(", "))));
    }
    return statements;
}

} // namespace schema
