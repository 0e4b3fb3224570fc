#include "worker.h"

#include "commands.h"
#include "fields.h"
#include "gbk.h"
#include "protocol.h"
#include "requestqueue.h"
#include "rights.h"
#include "serverevents.h"
#include "serverpaths.h"

using namespace Qt::StringLiterals;

Worker::Worker(const ServerPaths &paths, JournalMode journal, RequestQueue &queue, ServerLog &log,
               ServerSettings &settings, ServerEvents &events, Clock clock, VolumeProbe volumes)
    : m_queue(queue), m_events(events), m_database(paths.database, journal), m_throttle(clock), m_settlements(queue),
      m_context(m_database, log, settings, m_throttle, m_settlements, events, clock,
                [&queue] { return queue.arrivals(); }),
      m_diskSpace(paths.serverDirectory, settings, std::move(volumes)),
      m_dailyCopy(settings, m_diskSpace, paths, clock, [&queue] { queue.push({QueueEntry::Kind::CopyDone, 0, {}, {}}); }),
      m_writes(clock)
{
    m_context.setCopyStatus(m_dailyCopy.status());
}

bool Worker::openDatabase()
{
    return m_database.open();
}

void Worker::run()
{
    while (std::optional<QueueEntry> entry = m_queue.take()) {
        process(*std::move(entry));
        m_context.tellLeftOutRefusals();
        m_events.entryDone();
    }
    m_context.tellLeftOutRefusals(true);
}

void Worker::process(QueueEntry entry)
{
    if (entry.kind == QueueEntry::Kind::Settled) {
        settle(entry.client);
        return;
    }
    if (entry.kind == QueueEntry::Kind::CopyDone) {
        for (const QString &line : m_dailyCopy.finish())
            m_context.logLine(line);
        tellCopyStatus();
        m_dailyCopy.told();
        return;
    }
    if (m_settlements.holds(entry.client)) {
        m_settlements.hold(std::move(entry));
        return;
    }
    switch (entry.kind) {
    case QueueEntry::Kind::ConnectionOpened: {
        m_connections.open(entry.client, entry.address);
        if (const std::optional<QString> trouble = m_dailyCopy.startIfDue())
            m_context.logLine(*trouble);
        tellCopyStatus();
        break;
    }
    case QueueEntry::Kind::ConnectionClosed:
        m_connections.close(entry.client);
        break;
    case QueueEntry::Kind::Expelled:
        // Anyone can get themselves closed, over and over: these lines share the refusals' budget.
        if (const Connection *connection = m_connections.find(entry.client))
            m_context.logRefusal(connection->address, entry.line);
        break;
    case QueueEntry::Kind::Request:
        m_queue.done(entry);
        execute(entry.client, entry.text, entry.arrival);
        if (m_context.takePutOff()) {
            entry.large = true;
            m_queue.putBack(std::move(entry));
        }
        break;
    case QueueEntry::Kind::Settled:
    case QueueEntry::Kind::CopyDone:
        break;
    }
}

// What waited for the check goes on in order; a second login among it holds the rest again.
void Worker::settle(quint64 client)
{
    Settlements::Settled settled = m_settlements.take(client);
    if (Connection *connection = m_connections.find(client))
        settled.settle(m_context, Request{client, settled.fields, *connection});
    for (QueueEntry &entry : settled.held)
        process(std::move(entry));
}

// Requests that cannot be read (not GBK, an unknown command, fewer fields than the command
// reads) are dropped without a reply.
void Worker::execute(quint64 client, const QByteArray &text, quint64 arrival)
{
    const QList<QByteArrayView> raw = fields::splitFieldViews(text, proto::bytes(proto::FieldSeparator));
    QStringList fields;
    fields.reserve(raw.size());
    for (const QByteArrayView field : raw) {
        std::optional<QString> decoded = gbk::decode(field);
        if (!decoded)
            return;
        fields.append(*std::move(decoded));
    }
    const CommandHandler *handler = fields.isEmpty() ? nullptr : findCommand(fields.constFirst());
    if (!handler || fields.size() < handler->needs().fieldCount)
        return;
    Connection *connection = m_connections.find(client);
    if (!connection)
        return;
    runCommand(*handler, Request{client, fields, *connection, arrival});
}

// What every command needs is applied here, in one order, so no command can forget a step.
void Worker::runCommand(const CommandHandler &handler, const Request &request)
{
    const CommandNeeds needs = handler.needs();
    if (!holdsRight(m_context, request, needs.right))
        return;
    std::optional<Admitted> admitted = handler.admit(m_context, request);
    if (!admitted)
        return;
    if (needs.writes && (!withinWriteBudget(request) || !roomToWrite(request)))
        return;
    if (needs.counted && !m_database.countCommand())
        return;
    handler.run(m_context, request, *std::move(admitted));
    if (needs.watchdogPeriod)
        m_context.setWatchdogPeriod(*needs.watchdogPeriod);
}

// Counted per user logged in, and for the initialization per computer.
bool Worker::withinWriteBudget(const Request &request)
{
    const Connection &connection = request.connection;
    const QString writer = connection.user.isEmpty() ? u"初始化@"_s + connection.address : u"用户@"_s + connection.user;
    if (m_writes.take(writer))
        return true;
    m_context.refuse(request,
                     u"修改太频繁（每人每分钟最多 %1 次），这次修改没有保存，请稍后再试"_s.arg(WriteBudget::PerMinute));
    return false;
}

// A shortage is logged once, not with every write it turns away.
bool Worker::roomToWrite(const Request &request)
{
    QString change;
    const Outcome room = m_diskSpace.roomToWrite(change);
    if (!change.isEmpty())
        m_context.logLine(change);
    if (room.failed())
        m_context.reply(request, proto::refusedReply(u"服务器的磁盘空间不足，这次修改没有保存，请告诉管理员"_s));
    return !room.failed();
}

// The console hears of every change; a desk that passes the initialization password is told
// where the copies stand then.
void Worker::tellCopyStatus()
{
    const QString status = m_dailyCopy.status();
    if (status == m_context.copyStatus())
        return;
    m_context.setCopyStatus(status);
    m_events.copyStatusChanged(status);
}
