#pragma once

#include "clock.h"
#include "commandcontext.h"
#include "connections.h"
#include "dailycopy.h"
#include "database.h"
#include "diskspace.h"
#include "loginthrottle.h"
#include "settlements.h"
#include "writebudget.h"

class CommandHandler;
class RequestQueue;
struct QueueEntry;
struct ServerPaths;

// Works the request queue off, one entry at a time in arrival order. Everything it owns, the
// database connection above all, is used on the worker's thread only; password checks run on
// a pool meanwhile, and the entries of a connection whose check runs wait for it.
class Worker final
{
public:
    Worker(const ServerPaths &paths, JournalMode journal, RequestQueue &queue, ServerLog &log, ServerSettings &settings,
           ServerEvents &events, Clock clock, VolumeProbe volumes = {});
    Q_DISABLE_COPY_MOVE(Worker)

    // On the worker's thread, before run().
    bool openDatabase();
    void closeDatabase() { m_database.close(); }
    QString databaseError() const { return m_database.errorString(); }

    // Until the queue is stopped.
    void run();

    // From any thread: the daily copy runs, or the worker has yet to take its outcome.
    bool copyUnderWay() const { return m_dailyCopy.busy(); }

    // From any thread: ends a reopen that waits for the database file.
    void abort() { m_database.abortRetries(); }

private:
    void process(QueueEntry entry);
    void settle(quint64 client);
    void execute(quint64 client, const QByteArray &text, quint64 arrival);
    void runCommand(const CommandHandler &handler, const Request &request);
    bool withinWriteBudget(const Request &request);
    bool roomToWrite(const Request &request);
    void tellCopyStatus();

    RequestQueue &m_queue;
    ServerEvents &m_events;
    Database m_database;
    LoginThrottle m_throttle;
    Connections m_connections;
    Settlements m_settlements;
    CommandContext m_context;
    DiskSpace m_diskSpace;
    DailyCopy m_dailyCopy;
    WriteBudget m_writes;
};
