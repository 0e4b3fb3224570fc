#pragma once

#include "requestqueue.h"
#include "serverlog.h"
#include "serveroptions.h"
#include "serverpaths.h"
#include "serversettings.h"

#include <QHostAddress>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <memory>

class MessageServer;
class QThread;
class Worker;
class CoreEvents;

// The server without windows: opens the database, listens, queues every request and has one
// worker execute them in arrival order. Signals may come from any thread; connect them queued.
class ServerCore final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerCore)

public:
    explicit ServerCore(const ServerOptions &options, QObject *parent = nullptr);
    ~ServerCore() override;

    enum class StartError
    {
        None,
        Database, // school.mdb does not open; start() may be tried again
        Listen
    };

    // False, with startError() and errorString(), when the database does not open or the port
    // cannot be listened on; nothing listens then and nothing is logged.
    bool start(const QHostAddress &address = QHostAddress::Any);
    StartError startError() const { return m_startError; }
    QString errorString() const { return m_error; }

    // A line in the month's log, written only when the log folder exists.
    void logNotice(const QString &text);

    quint16 port() const;
    quint16 plainPort() const; // 0 unless server_setup.ini allows plain connections
    // SHA-256 of the certificate desks pin; empty before a successful start().
    QString fingerprint() const { return m_fingerprint; }
    QString runDirectory() const { return m_options.runDirectory; }
    QString logFilePath() const { return m_log.currentPath(); }
    int watchdogPeriod() const { return m_watchdogPeriod; }
    // The day's copy is being made (or its outcome not yet taken in).
    bool copyUnderWay() const;
    // The last copyStatusChanged() text; empty before the server started.
    QString copyStatus() const;

    // A text typed at the console, sent to one client.
    bool sendToClient(quint64 client, const QString &text);

    // Stops listening and working; writes the exit line once. Requests still queued are lost.
    void stop();

Q_SIGNALS:
    void clientConnected(quint64 client, const QString &address);
    void clientDisconnected(quint64 client, const QList<quint64> &remaining);
    void clientCountChanged(int count);
    void logLineAdded(const QString &line);
    void messageLabelChanged(const QString &text);
    void watchdogPeriodChanged(int milliseconds);
    // What the daily copies stand at: a line starting "备份情况：".
    void copyStatusChanged(const QString &text);

private:
    friend class CoreEvents;

    void connectTransport();
    bool listen(const QHostAddress &address);
    void stopWorker();
    void joinWorker();
    void setWatchdogPeriod(int milliseconds);
    void tellClientCount(int count);

    ServerOptions m_options;
    ServerPaths m_paths;
    ServerLog m_log;
    ServerSettings m_settings;
    RequestQueue m_queue;
    std::unique_ptr<CoreEvents> m_events;
    std::unique_ptr<Worker> m_worker;
    std::unique_ptr<QThread> m_workerThread;
    std::unique_ptr<MessageServer> m_transport;
    std::atomic<int> m_watchdogPeriod{0};
    std::atomic<int> m_toldClientCount{-1};
    QString m_error;
    QString m_fingerprint;
    mutable QMutex m_copyStatusMutex;
    QString m_copyStatus;
    StartError m_startError = StartError::None;
    bool m_running = false;
};
