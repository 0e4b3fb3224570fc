#pragma once

#include "clock.h"
#include "keptreplies.h"
#include "refusallog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>

class Database;
class Deferrer;
class LoginThrottle;
class ServerEvents;
class ServerLog;
class ServerSettings;
struct Connection;

// One request as the worker split it, on the connection numbered `client`: the fields stand where
// common/requestlayout.h names them, the command first.
struct Request
{
    quint64 client = 0;
    QStringList fields;
    Connection &connection;
    quint64 arrival = 0; // its entry's in the request queue; 0 when not known
};

// Everything a command handler may use; owned by the worker, one request at a time.
class CommandContext final
{
public:
    CommandContext(Database &database, ServerLog &log, ServerSettings &settings, LoginThrottle &throttle,
                   Deferrer &deferrer, ServerEvents &events, Clock clock, KeptReplies::Arrivals arrivals);

    Database &database() { return m_database; }
    ServerSettings &settings() { return m_settings; }
    LoginThrottle &throttle() { return m_throttle; }
    Deferrer &deferrer() { return m_deferrer; }
    KeptReplies &keptReplies() { return m_replies; }
    QString serverSemester() const;
    QDateTime now() const { return m_clock(); }

    void reply(const Request &request, const QByteArray &text);
    // A reply being built has grown large: whether it may go on. When not, the request is put off
    // (takePutOff()) and started again once large replies may be.
    bool mayGrowLarge(const Request &request);
    // Whether the request just run was put off; clears it.
    bool takePutOff() { return std::exchange(m_putOff, false); }

    // Tells the client why; nothing of the request has run. The log takes the refusal only
    // while its computer's share of refusal lines lasts.
    void refuse(const Request &request, const QString &reason);
    // A refusal's line for the log, within that share of the request's computer, or of `computer`.
    void logRefusal(const Request &request, const QString &text);
    void logRefusal(const QString &computer, const QString &text);
    // The lines that count refusals left out of the log, once their minute is over; all of them
    // when the server stops.
    void tellLeftOutRefusals(bool everything = false);

    // Appends the time text and `text` to the month's log and shows the line.
    void logLine(const QString &text);
    // The client number, the user the request names, then `text`.
    void logUserLine(const Request &request, const QString &user, const QString &text);
    static QString userLine(const Request &request, const QString &user, const QString &text);
    // `statement` is a display text: its values are already escaped and cut.
    void showMessage(const Request &request, const QString &user, const QString &statement);
    void setWatchdogPeriod(int milliseconds);

    // What the daily copies stand at, for a desk that passes the initialization password.
    const QString &copyStatus() const { return m_copyStatus; }
    void setCopyStatus(const QString &text) { m_copyStatus = text; }

private:
    Database &m_database;
    ServerLog &m_log;
    ServerSettings &m_settings;
    LoginThrottle &m_throttle;
    Deferrer &m_deferrer;
    ServerEvents &m_events;
    Clock m_clock;
    RefusalLog m_refusals;
    KeptReplies m_replies;
    QString m_copyStatus;
    bool m_putOff = false;
};
