/*
 * Installs the build into a temporary prefix with cmake and checks the programs from there: the
 * expected files are in place, the systemd unit runs the installed headless server on the state
 * directory, help and version answer without a display and create nothing in the client's config
 * folder, and a fresh installed client writes its settings and reaches an installed server.
 * initTestCase's install must succeed for any later slot to mean anything. cleanup ends whatever
 * server and client a slot left in m_server and m_client, so each slot starts with none running.
 */
#include "clientsettings.h"
#include "processlist.h"
#include "systemrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Bounds each one-shot run, and the waits for the client's settings file and the day's database
// copy.
constexpr int WaitMilliseconds = 20000;

// The defaults, exit code -1 and empty output, stand for a run that did not end normally in time.
struct Run
{
    int exitCode = -1;
    QString output;
};

// Waits at most WaitMilliseconds; a program that overruns or crashes is killed and reaped and the
// default Run comes back, so a caller comparing exitCode with 0 fails instead of hanging.
Run runProgram(const QString &program, const QStringList &arguments,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(WaitMilliseconds) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // Output is read only after the process ends; merged channels keep stderr in it, so failure
    // messages show everything the program printed.
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// An unreadable file gives an empty string, so a contains check on it fails and prints the empty
// text.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The programs as `cmake --install` lays them out in a fresh prefix, run from there: the programs
// in lib/tavrelo/bin/ with nothing beside that bin/, so they take the installed layout, and the
// commands tavrelo-server and tavrelo-client in bin/ that run them.
class TestInstalled : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void installedFiles_data();
    void installedFiles();
    void unitRunsTheInstalledServer();
    void helpNamesTheFolder_data();
    void helpNamesTheFolder();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void clientMakesItsSettingsAndConnects();

private:
    // Every path a test checks or runs resolves under the fresh prefix, never a system
    // installation.
    QString installed(const QString &relative) const { return m_prefix.filePath(relative); }
    QProcessEnvironment clientEnvironment() const;

    // Holds the installation for the whole test case; it is removed when the test object is
    // destroyed.
    QTemporaryDir m_prefix;
    QTemporaryDir m_config; // the client's XDG_CONFIG_HOME
    QTemporaryDir m_root;   // the server's --root
    // Set only by clientMakesItsSettingsAndConnects and reset by cleanup after every slot.
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_client;
};

void TestInstalled::initTestCase()
{
    QVERIFY(m_prefix.isValid() && m_config.isValid() && m_root.isValid());
    // Installs from the build directory compiled into the test, so the programs checked are the
    // ones just built.
    const Run install = runProgram(QStringLiteral(TAVRELO_CMAKE),
                                   {u"--install"_s, QStringLiteral(TAVRELO_BUILD_DIR), u"--prefix"_s, m_prefix.path()});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
}

void TestInstalled::cleanup()
{
    // The client goes first, then the server; each is asked to terminate and killed if it has not
    // ended within five seconds.
    for (std::unique_ptr<QProcess> *process : {&m_client, &m_server}) {
        if (*process) {
            (*process)->terminate();
            if (!(*process)->waitForFinished(5000)) {
                (*process)->kill();
                (*process)->waitForFinished(5000);
            }
            // Resetting the pointer lets the next cleanup skip a process that is already gone.
            process->reset();
        }
    }
    // Only if --no-watchdog were ignored would there be one.
    endProcessesOf(installed(u"lib/tavrelo/bin/start"_s));
}

QProcessEnvironment TestInstalled::clientEnvironment() const
{
    // The offscreen platform lets the client start without a display, and its config home is the
    // temporary folder the tests inspect.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, m_config.path());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return environment;
}

void TestInstalled::installedFiles_data()
{
    QTest::addColumn<QString>("path");
    // Each path becomes a data row named by the path itself, so a failure names the missing file.
    for (const QString &path :
         {u"lib/tavrelo/bin/server"_s, u"lib/tavrelo/bin/server-headless"_s, u"lib/tavrelo/bin/start"_s,
          u"lib/tavrelo/bin/client"_s, u"bin/tavrelo-server"_s, u"bin/tavrelo-client"_s,
          u"share/man/man1/tavrelo-server.1.gz"_s, u"share/man/man1/tavrelo-client.1.gz"_s, u"share/tavrelo/server_setup.ini"_s,
          u"share/tavrelo/sys_setup.dgg"_s, u"share/tavrelo/打开的模板文件.xls"_s,
          u"share/applications/tavrelo-client.desktop"_s, u"share/icons/hicolor/scalable/apps/tavrelo.svg"_s,
          u"lib/systemd/system/tavrelo-server.service"_s})
        QTest::newRow(qPrintable(path)) << path;
}

void TestInstalled::installedFiles()
{
    QFETCH(QString, path);
    QVERIFY2(QFileInfo(installed(path)).isFile(), qPrintable(installed(path)));
}

void TestInstalled::unitRunsTheInstalledServer()
{
    const QString unit = readText(installed(u"lib/systemd/system/tavrelo-server.service"_s));
    // The trailing newline makes the match cover the whole option list: a line with extra
    // arguments after the state directory does not match.
    const QString execStart = u"ExecStart=%1 --root %2\n"_s.arg(installed(u"lib/tavrelo/bin/server-headless"_s),
                                                                QStringLiteral(TAVRELO_STATE_DIRECTORY));
    QVERIFY2(unit.contains(execStart), qPrintable(unit));
}

void TestInstalled::helpNamesTheFolder_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason");

    QTest::newRow("installed server: the service's folder")
        << u"bin/tavrelo-server"_s << QStringList{} << QStringLiteral(TAVRELO_STATE_DIRECTORY) << u"已安装"_s;
    QTest::newRow("installed server with --root")
        << u"bin/tavrelo-server"_s << QStringList{u"--root"_s, u"/srv/school"_s} << u"/srv/school"_s << u"--root"_s;
    QTest::newRow("installed windowed server")
        << u"lib/tavrelo/bin/server"_s << QStringList{} << QStringLiteral(TAVRELO_STATE_DIRECTORY) << u"已安装"_s;
    QTest::newRow("installed client: XDG_CONFIG_HOME")
        << u"bin/tavrelo-client"_s << QStringList{} << u"=config/tavrelo"_s << u"已安装"_s;
    QTest::newRow("installed client with --root")
        << u"bin/tavrelo-client"_s << QStringList{u"--root"_s, u"/srv/desk"_s} << u"/srv/desk"_s << u"--root"_s;
}

void TestInstalled::helpNamesTheFolder()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    // The config folder is known only at run time; for example "=config/tavrelo" becomes the
    // temporary folder's path followed by "/tavrelo".
    folder.replace(u"=config"_s, m_config.path());

    // Appending to the fetched copy leaves the row's arguments unchanged; --help always comes
    // last.
    const Run help = runProgram(installed(program), arguments << u"--help"_s, clientEnvironment());
    QCOMPARE(help.exitCode, 0);
    // Requiring the newline right after the folder keeps a longer path that only begins with it
    // from passing.
    QVERIFY2(help.output.contains(u"运行目录："_s + folder + u'\n'), qPrintable(help.output));
    QVERIFY2(help.output.contains(u"原因："_s) && help.output.contains(reason), qPrintable(help.output));
    // Asking for help creates nothing.
    QVERIFY(QDir(m_config.path()).isEmpty());
}

void TestInstalled::answersWithoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("says");
    const QString version = QStringLiteral(TAVRELO_PROJECT_VERSION);
    // Each program gets a --help row and a --version row.
    for (const QString &program : {u"bin/tavrelo-server"_s, u"bin/tavrelo-client"_s, u"lib/tavrelo/bin/server"_s,
                                   u"lib/tavrelo/bin/start"_s}) {
        QTest::addRow("%s --help", qPrintable(program)) << program << u"--help"_s << u"--version"_s;
        // The commands say their own name, as their manual pages do.
        const QString name = program.startsWith(u"bin/"_s) ? QFileInfo(program).fileName() : QString();
        QTest::addRow("%s --version", qPrintable(program))
            << program << u"--version"_s << name + u' ' + version + u'\n';
    }
}

// Asked for their help or version where no display is (a server's shell, help2man), the
// programs print it and end normally.
void TestInstalled::answersWithoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QString, option);
    QFETCH(QString, says);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these removed the programs cannot reach a display, as in a plain shell.
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    environment.insert(u"XDG_CONFIG_HOME"_s, m_config.path());
    const Run run = runProgram(installed(program), {option}, environment);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.contains(says), qPrintable(run.output));
    QVERIFY(QDir(m_config.path()).isEmpty());
}

void TestInstalled::clientMakesItsSettingsAndConnects()
{
    // The service's folder as the package's set-up makes it, in a temporary root.
    const QDir root(m_root.path());
    // Both folders must exist before the server runs in this root.
    QVERIFY(root.mkpath(u"server/log"_s) && root.mkpath(u"server/DB_BAK"_s));
    QVERIFY(QFile::copy(installed(u"share/tavrelo/server_setup.ini"_s), root.filePath(u"server/server_setup.ini"_s)));
    // The database must exist before the server is started to serve.
    const Run create = runProgram(installed(u"bin/tavrelo-server"_s), {u"--create-database"_s, u"--root"_s, root.path()});
    QVERIFY2(create.exitCode == 0, qPrintable(create.output));

    m_server = std::make_unique<QProcess>();
    // Standard output is left readable for reportedServerPort; standard error passes straight to
    // the test's own.
    m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server->start(installed(u"bin/tavrelo-server"_s),
                    {u"--root"_s, root.path(), u"--port"_s, u"0"_s, u"--listen"_s, u"127.0.0.1"_s});
    QByteArray output;
    const quint16 port = reportedServerPort(*m_server, output);
    QVERIFY2(port != 0, output.constData());

    // The installed template carries the address; the first start copies it for the user.
    clientsettings::writeServerAddress(installed(u"share/tavrelo/sys_setup.dgg"_s), u"127.0.0.1"_s,
                                       QString::number(port));
    m_client = std::make_unique<QProcess>();
    m_client->setProcessEnvironment(clientEnvironment());
    m_client->setProcessChannelMode(QProcess::ForwardedChannels);
    m_client->start(installed(u"bin/tavrelo-client"_s), {});
    // The client's per-user copy of the installed template, created under the temporary config
    // home.
    const QString settings = m_config.filePath(u"tavrelo/user/sys_setup.dgg"_s);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(settings), WaitMilliseconds);
    // An equal port shows the copy came from the template just written.
    QCOMPARE(clientsettings::readServerAddress(settings).port, port);

    // The server greets every connection and makes the day's copy of the database with the
    // first: a copy in DB_BAK/ shows that the installed client reached the installed server.
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(root.filePath(u"server/DB_BAK"_s)).isEmpty(), WaitMilliseconds);
    // The client must still be running after connecting, not have started, written its settings
    // and quit.
    QCOMPARE(m_client->state(), QProcess::Running);

    // Under a service manager the server leaves the start program alone; its check runs
    // every five seconds, so one full period passes first.
    QTest::qWait(6000);
    // The server must survive at least one full check period.
    QVERIFY(m_server->state() == QProcess::Running);
    // Outside a service manager the server would start this program; none must be running.
    QVERIFY(!isProgramRunning(installed(u"lib/tavrelo/bin/start"_s)));
}

QTEST_GUILESS_MAIN(TestInstalled)
#include "tst_installed.moc"
