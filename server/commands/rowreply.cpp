#include "rowreply.h"

#include "boundsql.h"
#include "commandcontext.h"
#include "database.h"
#include "gbkwriter.h"
#include "schema.h"

#include <QSqlRecord>

namespace {

struct ResolvedColumn
{
    int index;
    ReplyColumn::Read read;
    bool password;
};

std::optional<QList<ResolvedColumn>> resolve(const QSqlRecord &record, const QList<ReplyColumn> &columns)
{
    QList<ResolvedColumn> resolved;
    for (const ReplyColumn &column : columns) {
        const int index = column.name.isEmpty() ? column.position : record.indexOf(column.name);
        if (index < 0 || index >= record.count())
            return std::nullopt;
        resolved.append(
            {index, column.read, record.fieldName(index).compare(schema::col::Password, Qt::CaseInsensitive) == 0});
    }
    return resolved;
}

// Past this a reply is large: while all replies together are at their budget, it is put off
// rather than built, so a machine with many addresses cannot make the server hold one per address.
constexpr qsizetype LargeReply = 256 * 1024;

// The reply of the rows, empty when there are none; nothing when the query was rejected, a value
// cannot be read, or the reply grew large when it had to wait (the request is put off).
std::optional<QByteArray> buildRows(CommandContext &context, const Request &request, const BoundSql &sql,
                                    const QString &separator, const QList<ReplyColumn> &columns, const QString &lead)
{
    ActiveQuery query = context.database().query(sql);
    if (!query)
        return std::nullopt;
    const std::optional<QList<ResolvedColumn>> resolved = resolve(query->record(), columns);
    if (!resolved)
        return std::nullopt;
    // Rows are gathered as text and encoded a block at a time: one encoder call per value would
    // cost more than reading the value.
    constexpr qsizetype BlockCharacters = 32 * 1024;
    GbkWriter reply;
    QString block = lead;
    // False when the reply turned large and has to wait.
    const auto flush = [&] {
        const bool wasSmall = reply.size() <= LargeReply;
        reply.append(block);
        block.resize(0);
        return !wasSmall || reply.size() <= LargeReply || context.mayGrowLarge(request);
    };
    while (query->next()) {
        for (const ResolvedColumn &column : *resolved) {
            if (!column.password) {
                const QVariant value = query->value(column.index);
                if (column.read == ReplyColumn::Read::Text && value.metaType().id() != QMetaType::QString)
                    return std::nullopt;
                block += value.toString();
            }
            block += separator;
        }
        if (block.size() >= BlockCharacters && !flush())
            return std::nullopt;
    }
    if (!flush())
        return std::nullopt;
    return reply.take();
}

// The command (which fixes the columns and the lead), the statement and its values, the separator.
QString replyKey(const Request &request, const BoundSql &sql, const QString &separator)
{
    QString key = request.fields.constFirst() + QChar(0) + sql.sql + QChar(0) + separator;
    for (const QVariant &value : sql.values)
        key += QChar(0) + value.toString();
    return key;
}

} // namespace

void sendRows(CommandContext &context, const Request &request, const BoundSql &sql, const QString &separator,
              const QList<ReplyColumn> &columns, const QString &lead)
{
    const QString key = replyKey(request, sql, separator);
    std::optional<QByteArray> reply = context.keptReplies().find(key, request.arrival);
    if (!reply) {
        reply = buildRows(context, request, sql, separator, columns, lead);
        if (!reply)
            return;
        context.keptReplies().keep(key, sql.table, *reply);
    }
    if (!reply->isEmpty())
        context.reply(request, *reply);
}

StatementRun statementRows(const QString &separator, const QList<ReplyColumn> &columns, const QString &lead)
{
    return [separator, columns, lead](CommandContext &context, const Request &request, Statement statement) {
        sendRows(context, request, toBoundSql(statement), separator, columns, lead);
    };
}

QList<ReplyColumn> idAndTextColumns(int textColumns)
{
    QList<ReplyColumn> columns{{0, {}, ReplyColumn::Read::Converted}};
    for (int position = 1; position <= textColumns; ++position)
        columns.append({position, {}, ReplyColumn::Read::Text});
    return columns;
}
