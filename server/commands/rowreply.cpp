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

} // namespace

void sendRows(CommandContext &context, const Request &request, const BoundSql &sql, const QString &separator,
              const QList<ReplyColumn> &columns)
{
    ActiveQuery query = context.database().query(sql);
    if (!query)
        return;
    const std::optional<QList<ResolvedColumn>> resolved = resolve(query->record(), columns);
    if (!resolved)
        return;
    // Rows are gathered as text and encoded a block at a time: one encoder call per value would
    // cost more than reading the value.
    constexpr qsizetype BlockCharacters = 32 * 1024;
    GbkWriter reply;
    QString block;
    while (query->next()) {
        for (const ResolvedColumn &column : *resolved) {
            if (!column.password) {
                const QVariant value = query->value(column.index);
                if (column.read == ReplyColumn::Read::Text && value.metaType().id() != QMetaType::QString)
                    return;
                block += value.toString();
            }
            block += separator;
        }
        if (block.size() >= BlockCharacters) {
            reply.append(block);
            block.resize(0);
        }
    }
    reply.append(block);
    if (!reply.isEmpty())
        context.reply(request, reply.take());
}

StatementRun statementRows(const QString &separator, const QList<ReplyColumn> &columns)
{
    return [separator, columns](CommandContext &context, const Request &request, Statement statement) {
        sendRows(context, request, toBoundSql(statement), separator, columns);
    };
}

QList<ReplyColumn> idAndTextColumns(int textColumns)
{
    QList<ReplyColumn> columns{{0, {}, ReplyColumn::Read::Converted}};
    for (int position = 1; position <= textColumns; ++position)
        columns.append({position, {}, ReplyColumn::Read::Text});
    return columns;
}
