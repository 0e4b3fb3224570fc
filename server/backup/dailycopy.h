#pragma once

#include "clock.h"
#include "copyjob.h"
#include "copystatus.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>

class DiskSpace;
class ServerSettings;
struct ServerPaths;

// The first connection of a day starts the day's copy (see runDailyCopy) on a thread of its own,
// so the desks are served meanwhile; the worker hears it is done through `done`, called on that
// thread, and then takes the outcome with finish(). The day of the last good copy is kept in
// memory as well as in server_setup.ini, so a settings file that cannot be written never makes a
// connection copy the database again. A failed copy, or a second place that could not be reached,
// is tried again an hour later at the earliest; none is begun while the copy would leave the
// volume short of the room writes need. The log hears of each kind of trouble once a day, and of
// a shortage once until there is room again.
class DailyCopy final
{
public:
    DailyCopy(ServerSettings &settings, const DiskSpace &disk, const ServerPaths &paths, Clock clock,
              std::function<void()> done);
    ~DailyCopy(); // waits for a copy under way
    Q_DISABLE_COPY_MOVE(DailyCopy)

    static constexpr std::chrono::seconds RetryAfter{3600};

    // At every connection. The line for the log when a copy is due but cannot start.
    std::optional<QString> startIfDue();

    // On the worker once `done` was called: the lines for the log. busy() holds until the worker
    // has written them and told the status, and says so with told().
    QStringList finish();
    void told() { m_busy = false; }

    // From any thread: a copy runs, or its outcome waits for finish().
    bool busy() const { return m_busy.load(std::memory_order_acquire); }

    // copyStatusText() of what is known now.
    QString status() const { return copyStatusText(m_state); }

private:
    void start(bool makeLocal);
    bool waits(const QDateTime &failedAt, const QDateTime &now) const;
    std::optional<QString> shortOfRoom();
    void took(const CopyRun &run, QStringList &lines);
    void tellOnce(QString &toldOn, const QString &line, QStringList &lines);

    ServerSettings &m_settings;
    const DiskSpace &m_disk;
    CopyPlaces m_places;
    Clock m_clock;
    std::function<void()> m_done;
    std::future<CopyRun> m_running;
    std::atomic<bool> m_busy{false};
    bool m_makingLocal = false; // what the running copy does
    bool m_survey = false;      // it only looks at what is there (at start)
    QString m_runningSecond;    // the second place it uses
    CopyState m_state;
    QString m_madeOn;           // date text of the day's good copy
    QDateTime m_failedAt;       // the last failed copy; invalid after a good one
    QDateTime m_secondFailedAt; // the last miss of the second place; invalid once it has the copy
    QString m_failureToldOn;
    QString m_secondToldOn;
    QString m_ruleToldOn;
    bool m_shortTold = false;
};
