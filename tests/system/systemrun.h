#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

// A run directory for the real programs, made afresh in a temporary folder: bin/ with a copy of
// the server program (and of the start program when asked for; the environment variables
// TAVRELO_SERVER_PROGRAM and TAVRELO_START_PROGRAM name others), server/ with the
// installed server_setup.ini holding the semester below, and a school.mdb that the server
// program itself created (with log/ and DB_BAK/). Every process started through it is ended when it goes: the start
// program first, then the servers, as an operator stops the pair.
class SystemRun
{
public:
    enum class Programs
    {
        ServerOnly,
        ServerAndStart
    };
    static inline const QString Semester = QStringLiteral("2024A");

    explicit SystemRun(Programs programs = Programs::ServerOnly);
    ~SystemRun();
    SystemRun(const SystemRun &) = delete;
    SystemRun &operator=(const SystemRun &) = delete;

    // Empty when the directory is ready; otherwise what went wrong.
    QString setupError() const { return m_error; }
    QString filePath(const QString &relative) const;
    QString databasePath() const { return filePath(QStringLiteral("server/school.mdb")); }

    // Fixture rows written straight into school.mdb, before the server starts.
    bool addStaff(const QString &name, const QString &password);
    bool addAwards(const QString &author, const QStringList &awardNames);
    // Rows of school.mdb, every value as text; empty when the query failed.
    QList<QStringList> rows(const QString &sql) const;
    // The lines of every monthly log file in server/log/.
    QStringList logLines() const;

    // Set in the server program's environment from the next startServer() on.
    void setServerEnvironment(const QString &name, const QString &value);
    // The open-file limits the server program starts with, from the next startServer() on.
    void setServerFileLimit(int soft, int hard);
    // Root only: makes the whole run directory belong to `user` (a number the system need not
    // know), as the service's account owns its folder; the server programs started from then on
    // run as that account. False when not root, or it failed.
    bool handTo(uint user);
    // The server program, headless, on a port it chooses; the port from its first line, or 0.
    quint16 startServer();
    // All the server program started above has printed on standard output so far.
    QByteArray serverOutput();
    // Its resident memory now and at its peak, in KiB; -1 when it does not run.
    qint64 serverResidentKib() const;
    // Whether those figures are the server's own: not in a sanitizer build, whose allocator keeps
    // freed memory in quarantine (256 MB by default) beside its own bookkeeping. Memory bounds are
    // checked in the normal build; every other check of a test runs in both.
    static bool measuresMemory();
    // Whether the sanitizer runtime may need descriptors of the server's own: its memory checks
    // read through a pipe, and with no descriptor left they report faults that are not there.
    static bool sanitized();
    qint64 serverPeakResidentKib() const;
    bool serverRuns() const;
    qint64 serverProcessId() const;
    // Asks the server started above to stop (SIGTERM); true when it ended by itself, in order.
    bool stopServer();

    // The start program, headless, which hands `port` to the servers it starts.
    bool startWatchdog(quint16 port);
    // Every process of bin/server, whoever started it.
    QList<qint64> serverProcessIds() const;

    void endAll();

private:
    QString programPath(const QString &name) const;
    bool installProgram(const QString &from, const QString &name);
    bool prepare(Programs programs);

    QTemporaryDir m_directory;
    std::unique_ptr<QProcess> m_server;
    QByteArray m_serverOutput;
    QProcessEnvironment m_serverEnvironment = QProcessEnvironment::systemEnvironment();
    int m_fileLimitSoft = 0; // 0: inherited
    int m_fileLimitHard = 0;
    int m_serverUser = -1;
    std::unique_ptr<QProcess> m_watchdog;
    QString m_error;
};

// The process runs as `user` and that account's group of the same number, without root's groups
// (set before start(); the test must be root).
void runAs(QProcess &process, uint user);

// The port that a server program started with --port 0 reports in its start line; 0 when it
// ends or says nothing in time. `output` receives what it printed meanwhile.
quint16 reportedServerPort(QProcess &server, QByteArray &output);

// A port nothing listens on at the moment of the call, for a program that cannot be told port 0.
quint16 freeLocalPort();

// A figure in KiB from /proc/<id>/status, such as "VmRSS" or "VmHWM"; -1 when there is none.
qint64 processStatusKib(qint64 processId, const QByteArray &field);

// Ends every process of the program file: asked first, forced when it does not go.
void endProcessesOf(const QString &programFilePath);
