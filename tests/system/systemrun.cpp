/*
 * Sets up a throwaway run folder with the server program, and optionally the start program, copied
 * into bin/, the installed settings with a semester set by hand, and a database that the server
 * program creates itself. It then runs those programs as child processes and inspects them. The
 * server prints its chosen port on standard output, which reportedServerPort reads; memory figures
 * come from /proc. A test may hand the folder to another user and give the server a file limit,
 * both applied in the child between fork and exec. endAll ends the watchdog, the server and any
 * further processes found by program path.
 */
#include "systemrun.h"

#include "gbk.h"
#include "processlist.h"
#include "serversettings.h"
#include "sqlitefile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <csignal>

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int StartMilliseconds = 15000;

// In the child between fork and exec: only calls that are safe there.
void becomeUser(uint user)
{
    // The group id uses the same number as the user id. Groups are set before the user id, because
    // once setresuid has run the process can no longer change its groups.
    const gid_t group = user;
    if (::setgroups(1, &group) != 0 || ::setresgid(group, group, group) != 0 || ::setresuid(user, user, user) != 0)
        ::_exit(126);
}

bool endedWithin(const QString &programFilePath, int milliseconds)
{
    // Polls until no process of that path remains, processing events in between.
    return QTest::qWaitFor([&programFilePath] { return !isProgramRunning(programFilePath); }, milliseconds);
}

void signalAll(const QString &programFilePath, int signal)
{
    for (const qint64 id : processIdsOfProgram(programFilePath))
        ::kill(static_cast<pid_t>(id), signal);
}

void endChild(std::unique_ptr<QProcess> &process, bool ask)
{
    if (!process)
        return;
    // When asked, it sends SIGTERM and waits up to 5 seconds for a clean exit; otherwise, or when
    // that wait runs out, it sends SIGKILL.
    if (ask) {
        process->terminate();
        if (process->waitForFinished(5000)) {
            process.reset();
            return;
        }
    }
    process->kill();
    process->waitForFinished(5000);
    process.reset();
}

// The program copied into bin/: the build's own, or the one the environment names (a stand-in
// that runs the Windows program under Wine).
QString programSource(const char *variable, const QString &built)
{
    const QString given = qEnvironmentVariable(variable);
    // An empty variable counts as unset.
    return given.isEmpty() ? built : given;
}

} // namespace

SystemRun::SystemRun(Programs programs)
{
    // Failure is recorded in m_error rather than thrown, and a more specific reason already set by
    // prepare is kept.
    if (!m_directory.isValid())
        m_error = u"no temporary directory"_s;
    else if (!prepare(programs) && m_error.isEmpty())
        m_error = u"the run directory could not be prepared"_s;
}

SystemRun::~SystemRun()
{
    endAll();
}

QString SystemRun::filePath(const QString &relative) const
{
    return m_directory.filePath(relative);
}

QString SystemRun::programPath(const QString &name) const
{
    return filePath(u"bin/"_s + programFileName(name));
}

bool SystemRun::installProgram(const QString &from, const QString &name)
{
    const QString to = programPath(name);
    if (!QFile::copy(from, to))
        return false;
    // The owner gets execute and read permission on top of whatever the copy already has.
    return QFile::setPermissions(to, QFile::permissions(to) | QFile::ExeOwner | QFile::ReadOwner);
}

bool SystemRun::prepare(Programs programs)
{
    const QDir root(m_directory.path());
    // log/ and DB_BAK/ are the server program's to make, as in a folder laid out by hand.
    for (const QString &folder : {u"bin"_s, u"server"_s}) {
        if (!root.mkpath(folder))
            return false;
    }
    // Without a start program beside it, the server's own watch cannot bring one up.
    if (!installProgram(programSource("TAVRELO_SERVER_PROGRAM", QStringLiteral(TAVRELO_SERVER_PROGRAM)), u"server"_s))
        return false;
    if (programs == Programs::ServerAndStart &&
        !installProgram(programSource("TAVRELO_START_PROGRAM", QStringLiteral(TAVRELO_START_PROGRAM)), u"start"_s))
        return false;

    const QString settings = filePath(u"server/server_setup.ini"_s);
    if (!QFile::copy(QStringLiteral(TAVRELO_RESOURCES "/server_setup.ini"), settings))
        return false;
    QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
    // A semester set by hand keeps the fixture rows independent of today's date.
    if (!ServerSettings(settings).setManualSemester(Semester))
        return false;

    QProcess create;
    // The server program builds school.mdb itself; a timeout, crash or nonzero exit puts its
    // standard error into m_error.
    create.start(programPath(u"server"_s), {u"--create-database"_s});
    if (!create.waitForFinished(StartMilliseconds) || create.exitStatus() != QProcess::NormalExit ||
        create.exitCode() != 0) {
        m_error = u"server --create-database failed: "_s + QString::fromUtf8(create.readAllStandardError());
        return false;
    }
    // Success also needs the database file to exist afterwards.
    return QFile::exists(databasePath());
}

bool SystemRun::addStaff(const QString &name, const QString &password)
{
    // A password in clear, as brought in from elsewhere: the first login stores its hash.
    return sqlitefile::exec(databasePath(),
                            u"insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码) "
                            u"values(?,'教导处主任','语文组','无',?,'王丽华','无',?)"_s,
                            {{name, Semester, password}});
}

bool SystemRun::addAwards(const QString &author, const QStringList &awardNames)
{
    QList<QVariantList> rows;
    rows.reserve(awardNames.size());
    // One row per award name, bound in the order 姓名, 奖励名称, 年度, 录入者.
    for (const QString &awardName : awardNames)
        rows.append({author, awardName, Semester, author});
    return sqlitefile::exec(databasePath(),
                            u"insert into 绩效考核表(姓名,职务,奖励名称,奖励等级,对应奖金,年度,录入者) "
                            u"values(?,'教导处主任',?,'校级一等奖','60',?,?)"_s,
                            rows);
}

QList<QStringList> SystemRun::rows(const QString &sql) const
{
    // A failure and an empty result both come back as an empty list.
    return sqlitefile::select(databasePath(), sql).value_or(QList<QStringList>());
}

QStringList SystemRun::logLines() const
{
    const QDir folder(filePath(u"server/log"_s));
    QStringList lines;
    // Files are read in name order; each is decoded from GBK and split on CRLF, with empty lines
    // dropped.
    for (const QString &name : folder.entryList({u"*.log"_s}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            lines += gbk::decodeLenient(file.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    }
    return lines;
}

void SystemRun::setServerEnvironment(const QString &name, const QString &value)
{
    m_serverEnvironment.insert(name, value);
}

bool SystemRun::handTo(uint user)
{
    // Handing files to another user needs root; otherwise nothing changes and false is returned.
    if (::geteuid() != 0)
        return false;
    const auto give = [user](const QString &path) {
        // lchown changes a symbolic link itself rather than what it points to.
        return ::lchown(QFile::encodeName(path).constData(), user, user) == 0;
    };
    bool given = give(m_directory.path());
    QDirIterator files(m_directory.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        given = give(files.next()) && given;
    if (given)
        m_serverUser = int(user);
    return given;
}

void runAs(QProcess &process, uint user)
{
    // Applies the same switch of user to any process, in the child before it runs the program.
    process.setChildProcessModifier([user] { becomeUser(user); });
}

void SystemRun::setServerFileLimit(int soft, int hard)
{
    m_fileLimitSoft = soft;
    m_fileLimitHard = hard;
}

qint64 SystemRun::serverProcessId() const
{
    return m_server && m_server->state() == QProcess::Running ? m_server->processId() : -1;
}

quint16 SystemRun::startServer()
{
    m_server = std::make_unique<QProcess>();
    m_server->setProcessEnvironment(m_serverEnvironment);
    // A soft value of zero leaves the limit untouched in the child.
    const rlimit limit{rlim_t(m_fileLimitSoft), rlim_t(m_fileLimitHard)};
    m_server->setChildProcessModifier([limit, user = m_serverUser] {
        if (limit.rlim_cur > 0)
            setrlimit(RLIMIT_NOFILE, &limit);
        if (user >= 0)
            becomeUser(uint(user));
    });
    // The server's standard error goes straight to the test's; standard output stays captured for
    // the port line.
    m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server->start(programPath(u"server"_s), {u"--headless"_s, u"--port"_s, u"0"_s, u"--listen"_s, u"127.0.0.1"_s});
    // Cleared before reading, so serverOutput() covers this server only, from its first byte.
    m_serverOutput.clear();
    // Blocks for up to 15 seconds until the port line appears; everything read meanwhile is kept.
    const quint16 port = reportedServerPort(*m_server, m_serverOutput);
    if (port == 0)
        m_error = u"the server did not report its port: "_s + QString::fromUtf8(m_serverOutput);
    return port;
}

QByteArray SystemRun::serverOutput()
{
    if (m_server)
        m_serverOutput += m_server->readAllStandardOutput();
    return m_serverOutput;
}

bool SystemRun::serverRuns() const
{
    return m_server && m_server->state() == QProcess::Running;
}

qint64 SystemRun::serverResidentKib() const
{
    // VmRSS is the resident memory now, and VmHWM below is its peak, both in kB as /proc reports
    // them.
    return serverRuns() ? processStatusKib(m_server->processId(), "VmRSS") : -1;
}

bool SystemRun::measuresMemory()
{
    // False exactly in builds that define TAVRELO_SANITIZED.
    return !sanitized();
}

bool SystemRun::sanitized()
{
#ifdef TAVRELO_SANITIZED
    return true;
#else
    return false;
#endif
}

qint64 SystemRun::serverPeakResidentKib() const
{
    return serverRuns() ? processStatusKib(m_server->processId(), "VmHWM") : -1;
}

bool SystemRun::stopServer()
{
    if (!serverRuns())
        return false;
    m_server->terminate();
    // True only when, within 15 seconds of SIGTERM, the server exited by itself with code 0.
    return m_server->waitForFinished(StartMilliseconds) && m_server->exitStatus() == QProcess::NormalExit &&
           m_server->exitCode() == 0;
}

bool SystemRun::startWatchdog(quint16 port)
{
    m_watchdog = std::make_unique<QProcess>();
    // The servers it starts inherit these channels.
    m_watchdog->setStandardOutputFile(QProcess::nullDevice());
    m_watchdog->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_watchdog->start(programPath(u"start"_s),
                      {u"--headless"_s, u"--port"_s, QString::number(port), u"--listen"_s, u"127.0.0.1"_s});
    // Waits only for the start program itself to start, not for any server it brings up.
    return m_watchdog->waitForStarted(StartMilliseconds);
}

QList<qint64> SystemRun::serverProcessIds() const
{
    return processIdsOfProgram(programPath(u"server"_s));
}

void SystemRun::endAll()
{
    // The watchdog is killed at once, without asking, so it cannot start a new server while this
    // one is being ended.
    endChild(m_watchdog, false);
    endChild(m_server, true);
    // Catches servers the watchdog started, which are not children tracked here.
    endProcessesOf(programPath(u"server"_s));
    // A server may have brought up a start program in the moment between; that one has not
    // started a server yet (its first look is three seconds away).
    endProcessesOf(programPath(u"start"_s));
    endProcessesOf(programPath(u"server"_s));
}

quint16 reportedServerPort(QProcess &server, QByteArray &output)
{
    // The port number follows 端口 and a space: output containing "端口 40123" gives 40123.
    static const QRegularExpression portLine(u"端口 (\\d+)"_s);
    const QDeadlineTimer deadline(StartMilliseconds);
    while (!deadline.hasExpired()) {
        output += server.readAllStandardOutput();
        // The whole output so far is matched each time, so a line split across reads matches once
        // it is complete.
        const QRegularExpressionMatch match = portLine.match(QString::fromUtf8(output));
        if (match.hasMatch())
            return match.captured(1).toUShort();
        // A server that has exited without printing its port ends the wait early, with 0.
        if (server.state() == QProcess::NotRunning)
            break;
        server.waitForReadyRead(100);
    }
    return 0;
}

quint16 freeLocalPort()
{
    QTcpServer probe;
    // Listening on port 0 asks the system for a port free at this moment; it is released again
    // before returning.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

qint64 processStatusKib(qint64 processId, const QByteArray &field)
{
    QFile status(u"/proc/%1/status"_s.arg(processId));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = field + ':';
    // readLine returns an empty array at the end of the file. A line such as "VmRSS:    12345 kB"
    // gives 12345.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void endProcessesOf(const QString &programFilePath)
{
    // SIGTERM to every process of that path, then SIGKILL to any still there after 5 seconds.
    signalAll(programFilePath, SIGTERM);
    if (endedWithin(programFilePath, 5000))
        return;
    signalAll(programFilePath, SIGKILL);
    endedWithin(programFilePath, 5000);
}
