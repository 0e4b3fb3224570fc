#include "processlist.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;

// The real start and server programs in a temporary run directory keep each other running.
class tst_Pair : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keepEachOtherRunning_data();
    void keepEachOtherRunning();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    bool install(const QString &from, const QString &to);
    void endPair();

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_start;
    QProcess m_foreign;
};

namespace {

constexpr int FirstServerMs = 20000; // the start program looks every three seconds
// The checks run every three and every five seconds; the bounds leave room for a loaded machine,
// where a program takes seconds to start.
constexpr int ServerBackMs = 20000;
constexpr int StartBackMs = 20000;

QProcessEnvironment programEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(u"QT_QPA_PLATFORM"_s))
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return environment;
}

quint16 freeLocalPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

QStringList commandLineOf(qint64 processId)
{
    QFile file(u"/proc/%1/cmdline"_s.arg(processId));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    for (const QByteArray &argument : file.readAll().split('\0'))
        arguments << QString::fromLocal8Bit(argument);
    return arguments;
}

void signalAll(const QString &program, int signal)
{
    for (qint64 id : processIdsOfProgram(program))
        ::kill(static_cast<pid_t>(id), signal);
}

} // namespace

bool tst_Pair::install(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(path(to)).absolutePath());
    return QFile::copy(from, path(to))
        && QFile::setPermissions(path(to), QFile::permissions(path(to)) | QFile::ExeOwner | QFile::WriteOwner);
}

void tst_Pair::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(install(QStringLiteral(TAVRELO_SERVER_PROGRAM), u"bin/server"_s));
    QVERIFY(install(QStringLiteral(TAVRELO_START_PROGRAM), u"bin/start"_s));
    QVERIFY(install(QStringLiteral(TAVRELO_RESOURCES "/server_setup.ini"), u"server/server_setup.ini"_s));
    QVERIFY(QDir().mkpath(path(u"server/log"_s)));
    QVERIFY(QDir().mkpath(path(u"server/DB_BAK"_s)));
    QProcess create;
    create.setProcessEnvironment(programEnvironment());
    create.start(path(u"bin/server"_s), {u"--create-database"_s, u"--headless"_s});
    QVERIFY(create.waitForFinished(30000));
    QCOMPARE(create.exitCode(), 0);

    // A program named server somewhere else must not pass for ours.
    const QString sleep = QStandardPaths::findExecutable(u"sleep"_s);
    QVERIFY(!sleep.isEmpty());
    QVERIFY(install(sleep, u"elsewhere/server"_s));
    m_foreign.start(path(u"elsewhere/server"_s), {u"300"_s});
    QVERIFY(m_foreign.waitForStarted());
}

void tst_Pair::cleanup()
{
    endPair();
    m_foreign.kill();
    m_foreign.waitForFinished();
    m_dir.reset();
}

// As an operator stops the pair: the start program first, then the server before its next look
// (which could bring a start program back, so this repeats until neither runs).
void tst_Pair::endPair()
{
    const QString start = path(u"bin/start"_s);
    const QString server = path(u"bin/server"_s);
    m_start.kill();
    m_start.waitForFinished();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            signalAll(start, SIGKILL);
            signalAll(server, SIGKILL);
            return !isProgramRunning(start) && !isProgramRunning(server);
        }(),
        10000);
}

void tst_Pair::keepEachOtherRunning_data()
{
    QTest::addColumn<bool>("headless");
    QTest::newRow("headless") << true;
    QTest::newRow("with windows") << false;
}

void tst_Pair::keepEachOtherRunning()
{
    QFETCH(bool, headless);
    const QString start = path(u"bin/start"_s);
    const QString server = path(u"bin/server"_s);
    const quint16 port = freeLocalPort();
    QVERIFY(port != 0);
    QStringList arguments{u"--port"_s, QString::number(port), u"--listen"_s, u"127.0.0.1"_s};
    if (headless)
        arguments << u"--headless"_s;

    m_start.setProcessEnvironment(programEnvironment());
    m_start.setStandardOutputFile(QProcess::nullDevice()); // the servers it starts inherit it
    m_start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_start.start(start, arguments);
    QVERIFY(m_start.waitForStarted());

    // A server that is still starting, or a copy of it that has just left, shows no arguments yet.
    qint64 first = 0;
    QStringList serverArguments;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QList<qint64> servers = processIdsOfProgram(server);
            first = servers.size() == 1 ? servers.constFirst() : 0;
            serverArguments = first != 0 ? commandLineOf(first) : QStringList();
            return serverArguments.size() > 1;
        }(),
        FirstServerMs);
    QVERIFY2(serverArguments.contains(QString::number(port)), qPrintable(serverArguments.join(u' ')));
    QCOMPARE(serverArguments.contains(u"--headless"_s), headless);

    QCOMPARE(::kill(static_cast<pid_t>(first), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!processIdsOfProgram(server).isEmpty() && !processIdsOfProgram(server).contains(first),
                             ServerBackMs);

    m_start.kill();
    QVERIFY(m_start.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(isProgramRunning(start), StartBackMs);
    // While the server launches the start program, the short-lived copy of itself that forks it is
    // still listed under the server's file for a moment; only a second server that stays is wrong.
    QTRY_COMPARE(processIdsOfProgram(server).size(), 1);
}

QTEST_GUILESS_MAIN(tst_Pair)
#include "tst_pair.moc"
