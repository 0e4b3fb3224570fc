/*
 * Starts the server program. windowed chooses a QApplication when a display exists and --headless
 * is absent, and parseOptions turns the command line into ProgramOptions. The one-shot modes
 * create the database and certificate or print the fingerprint, then exit. Otherwise a ServerCore,
 * an optional ConsoleWindow and a DatabaseWait are set up, the wait's signals report to the
 * streams and the window, and the event loop runs; once it ends, the core is stopped.
 */
#include "consolewindow.h"
#include "databasewait.h"
#include "display.h"
#include "newdatabase.h"
#include "qttranslation.h"
#include "rundirectory.h"
#include "servercertificate.h"
#include "serverpaths.h"
#include "servercore.h"
#include "startwatch.h"
#include "stopsignals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTextStream>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct ProgramOptions
{
    ServerOptions server;
    QHostAddress listenAddress = QHostAddress::Any;
    bool createDatabase = false;
    bool printFingerprint = false;
    bool watchdog = true;       // a service manager restarts the server itself
    QStringList startArguments; // handed to the start program the server keeps running
};

// The window needs a display; --headless or none runs the core alone.
bool windowed(int argc, char *argv[])
{
    // This runs before any application object exists, so argv is scanned by hand instead of
    // through QCommandLineParser.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--headless") == 0)
            return false;
    }
    return hasDisplay();
}

std::optional<ProgramOptions> parseOptions(const QCoreApplication &app, QString &error)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption headless(u"headless"_s, u"不显示窗口运行"_s);
    const QCommandLineOption port(u"port"_s, u"监听的端口（默认 7777）"_s, u"N"_s, u"7777"_s);
    const QCommandLineOption root(u"root"_s, u"运行目录（默认见上）"_s, u"DIR"_s);
    const QCommandLineOption listen(u"listen"_s, u"监听的地址（默认所有地址）"_s, u"ADDRESS"_s);
    const QCommandLineOption create(u"create-database"_s, u"创建新的 server/school.mdb 后退出"_s);
    const QCommandLineOption noWatchdog(u"no-watchdog"_s, u"不启动 start 程序（由服务管理器重启服务器时）"_s);
    const QCommandLineOption fingerprint(u"fingerprint"_s,
                                         u"显示服务器证书的 SHA-256 指纹后退出（只读取，不生成证书）"_s);
    parser.addOptions({headless, port, root, listen, create, noWatchdog, fingerprint});
    // --help names the folder that will be used, so the run directory is chosen before it is shown.
    parser.parse(QCoreApplication::arguments());
    const RunDirectoryChoice choice = chooseServerDirectory(parser.value(root), QCoreApplication::applicationDirPath());
    parser.setApplicationDescription(u"Tavrelo 服务器\n运行目录：%1\n原因：%2"_s.arg(choice.directory, choice.reason));
    parser.process(app);

    ProgramOptions options;
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    // toUInt accepts numbers above 65535, so the range is checked before the cast to quint16;
    // empty or non-numeric text fails portOk.
    if (!portOk || portNumber > 65535) {
        error = u"端口号不对：%1"_s.arg(parser.value(port));
        return std::nullopt;
    }
    options.server.port = static_cast<quint16>(portNumber);
    options.server.clock = programClock();
    // Without --listen the address stays QHostAddress::Any.
    if (parser.isSet(listen) && !options.listenAddress.setAddress(parser.value(listen))) {
        error = u"地址不对：%1"_s.arg(parser.value(listen));
        return std::nullopt;
    }
    options.server.runDirectory = choice.directory;
    options.createDatabase = parser.isSet(create);
    options.printFingerprint = parser.isSet(fingerprint);
    options.watchdog = !parser.isSet(noWatchdog);
    // The port is passed on only when it was given explicitly; the last argument is true exactly
    // when this run has no window.
    options.startArguments =
        startProgramArguments(parser.value(root), parser.isSet(port) ? parser.value(port) : QString(),
                              parser.value(listen), parser.isSet(headless) || !hasDisplay());
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool withWindow = windowed(argc, argv);
    const std::unique_ptr<QCoreApplication> application =
        withWindow ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    if (withWindow)
        installQtChinese(app); // without it the console's dialogs keep Qt's English buttons
    QTextStream err(stderr);
    QTextStream out(stdout);
    QString error;
    const std::optional<ProgramOptions> options = parseOptions(app, error);
    if (!options) {
        err << error << Qt::endl;
        // Exit status 2 marks a bad command line, as against 1 for a failure after parsing.
        return 2;
    }
    // --create-database and --fingerprint can be combined: the database and certificate are made
    // first, then the fingerprint is printed, and the program exits without serving.
    if (options->createDatabase || options->printFingerprint) {
        const QString serverDirectory = ServerPaths(options->server.runDirectory).serverDirectory;
        if (options->createDatabase) {
            const NewDatabaseResult result = createDatabase(options->server.runDirectory);
            (result.created ? out : err) << result.message << Qt::endl;
            if (!result.created)
                return 1;
            const ServerCertificate certificate = loadOrCreateCertificate(serverDirectory);
            if (!certificate.error.isEmpty()) {
                err << certificate.error << Qt::endl;
                return 1;
            }
            // When --fingerprint is also set, the fingerprint is printed once, by that branch
            // below.
            if (certificate.created && !options->printFingerprint)
                out << u"已生成服务器证书，指纹 %1"_s.arg(certificate.fingerprint()) << Qt::endl;
        }
        if (options->printFingerprint) {
            // Only reads: run by another user it must not leave a key the service cannot read.
            const KeptFingerprint kept = keptFingerprint(serverDirectory);
            (kept.error.isEmpty() ? out : err) << (kept.error.isEmpty() ? kept.fingerprint : kept.error) << Qt::endl;
            if (!kept.error.isEmpty())
                return 1;
        }
        return 0;
    }

    ServerCore core(options->server);
    // The lambdas below capture by reference; that holds because the window, the core, the wait
    // and the streams all live until main returns.
    std::unique_ptr<ConsoleWindow> window = withWindow ? std::make_unique<ConsoleWindow>(core) : nullptr;
    DatabaseWait wait(core, options->listenAddress);
    QObject::connect(&wait, &DatabaseWait::waiting, &app, [&](const QString &message) {
        err << message << Qt::endl;
        if (window)
            window->showStartFailure(message);
    });
    QObject::connect(&wait, &DatabaseWait::failed, &app, [&](const QString &reason) {
        err << reason << Qt::endl;
        // With a window the server stays up, idle, and says why; the watchdog sees it running.
        if (window)
            window->showStartFailure(reason);
        else
            QCoreApplication::exit(1);
    });
    QObject::connect(&wait, &DatabaseWait::started, &app, [&] {
        out << u"服务器已启动，端口 %1，运行目录 %2"_s.arg(core.port()).arg(core.runDirectory()) << Qt::endl;
        out << u"证书指纹 %1"_s.arg(core.fingerprint()) << Qt::endl;
        if (core.plainPort() != 0)
            out << u"明文连接已开启，端口 %1（不加密）"_s.arg(core.plainPort()) << Qt::endl;
        // The start program is parented to the window when there is one, else to the application
        // object.
        if (options->watchdog)
            watchStartProgram(core, QCoreApplication::applicationDirPath(), options->startArguments,
                              window ? static_cast<QObject *>(window.get()) : &app);
        if (window)
            window->showServing();
    });
    // Without a window, a failed start returns 1 here, before the event loop runs.
    if (wait.start() == DatabaseWait::Outcome::Failed && !window)
        return 1;
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &app, &QCoreApplication::quit);
    const int status = app.exec();
    // Runs once the loop ends, whether through quit from a stop signal or through exit(1) after a
    // failed wait.
    core.stop();
    return status;
}
