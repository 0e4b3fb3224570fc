#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// A database file read and written through a connection of the test's own, opened for one call
// and closed again, so that the programs may move or copy the file in between. A missing file
// is never created.
namespace sqlitefile {

enum class Access
{
    ReadWrite,
    ReadOnly
};

// Runs the statement once for each row of values, all in one transaction.
bool exec(const QString &file, const QString &sql, const QList<QVariantList> &rows = {{}});

// The rows of a query, every value as text; nothing when the file does not open or the query fails.
std::optional<QList<QStringList>> select(const QString &file, const QString &sql, const QVariantList &values = {},
                                         Access access = Access::ReadWrite);

} // namespace sqlitefile
