#include "worker.h"

#include "commands.h"
#include "fields.h"
#include "gbk.h"
#include "protocol.h"
#include "requestqueue.h"
#include "serverpaths.h"

using namespace Qt::StringLiterals;

Worker::Worker(const ServerPaths &paths, RequestQueue &queue, ServerLog &log, ServerSettings &settings,
               ServerEvents &events, Clock clock)
    : m_queue(queue), m_database(paths.database), m_throttle(clock),
      m_context(m_database, log, settings, m_throttle, events, clock),
      m_dailyCopy(m_database, settings, paths.backupDirectory, clock)
{
}

bool Worker::openDatabase()
{
    return m_database.open();
}

void Worker::run()
{
    while (const std::optional<QueueEntry> entry = m_queue.take())
        process(*entry);
}

void Worker::process(const QueueEntry &entry)
{
    switch (entry.kind) {
    case QueueEntry::Kind::ConnectionOpened: {
        m_connections.open(entry.client, entry.address);
        const QString failure = m_dailyCopy.makeIfDue();
        if (!failure.isEmpty())
            m_context.logLine(u" ◆数据库备份失败："_s + failure);
        break;
    }
    case QueueEntry::Kind::ConnectionClosed:
        m_connections.close(entry.client);
        break;
    case QueueEntry::Kind::Request:
        execute(entry.text);
        break;
    }
}

// Requests that cannot be read (not GBK, an unknown command, fewer fields than the command
// reads) are dropped without a reply.
void Worker::execute(const QByteArray &text)
{
    const QList<QByteArray> raw = fields::splitFields(text, proto::bytes(proto::FieldSeparator));
    QStringList fields;
    for (const QByteArray &field : raw) {
        std::optional<QString> decoded = gbk::decode(field);
        if (!decoded)
            return;
        fields.append(*std::move(decoded));
    }
    const CommandHandler *handler = fields.size() > 1 ? findCommand(fields[1]) : nullptr;
    if (!handler || fields.size() < handler->fieldCount())
        return;
    const quint64 client = fields[0].toULongLong();
    Connection *connection = m_connections.find(client);
    if (!connection)
        return;
    handler->run(m_context, Request{client, fields, *connection});
}
