/*
 * Sends the rows of one SQL query as a single reply. The wanted columns are first resolved against
 * the result's record, by name or by position. Each row is then added field by field to one reply
 * built with the given separator. Password fields are always sent empty. If the query fails, a
 * column cannot be found, or a field cannot be shown as text, no reply is sent at all.
 */
#include "rowreply.h"

#include "boundsql.h"
#include "commandcontext.h"
#include "database.h"
#include "protocol.h"
#include "schema.h"

#include <QSqlRecord>

namespace {

// One requested column after lookup: its index in the record, how to read it, and whether it must
// be blanked.
struct ResolvedColumn
{
    int index;
    ReplyColumn::Read read;
    bool password;
};

// Empty when any column falls outside the record. For example, on a three-field record, position 2
// resolves to index 2 but position 3 gives nothing. A name that is not found gives -1 and is
// refused the same way.
std::optional<QList<ResolvedColumn>> resolve(const QSqlRecord &record, const QList<ReplyColumn> &columns)
{
    QList<ResolvedColumn> resolved;
    for (const ReplyColumn &column : columns) {
        const int index = column.name.isEmpty() ? column.position : record.indexOf(column.name);
        if (index < 0 || index >= record.count())
            return std::nullopt;
        // Blanking goes by the record's actual field name, compared without case, so the column
        // may be asked for by name or by position.
        resolved.append({index, column.read, record.fieldName(index).compare(schema::col::Password,
                                                                              Qt::CaseInsensitive) == 0});
    }
    return resolved;
}

// Converted accepts any value through toString(). The other read accepts only values whose type is
// already QString.
std::optional<QString> valueText(const QVariant &value, ReplyColumn::Read read)
{
    if (read == ReplyColumn::Read::Converted)
        return value.toString();
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

void sendRows(CommandContext &context, const Request &request, const BoundSql &sql, const QString &separator,
              const QList<ReplyColumn> &columns)
{
    std::optional<QSqlQuery> query = context.database().query(sql);
    if (!query)
        return;
    const std::optional<QList<ResolvedColumn>> resolved = resolve(query->record(), columns);
    if (!resolved)
        return;
    proto::ReplyBuilder reply(separator);
    while (query->next()) {
        for (const ResolvedColumn &column : *resolved) {
            if (column.password) {
                reply.append({});
                continue;
            }
            const std::optional<QString> text = valueText(query->value(column.index), column.read);
            // One unreadable field drops everything built so far, including rows that are already
            // complete.
            if (!text)
                return;
            reply.append(*text);
        }
    }
    // An empty built text leads to no reply at all for the request.
    if (!reply.text().isEmpty())
        context.reply(request, reply.text());
}
