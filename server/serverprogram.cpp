#include "serverprogram.h"

#include "databasewait.h"
#include "display.h"
#include "newdatabase.h"
#include "rundirectory.h"
#include "servercertificate.h"
#include "servercore.h"
#include "serverpaths.h"
#include "startwatch.h"
#include "stopsignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTextStream>

#include <optional>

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

std::optional<ProgramOptions> parseOptions(const QCoreApplication &app, ServerProgramKind kind, QString &error)
{
    const bool headlessProgram = kind == ServerProgramKind::Headless;
    QCommandLineParser parser;
    parser.addHelpOption();
    // The headless program takes the windowed program's command line, so a unit or script can
    // switch between them; the start program brings back only `server`, so it never starts it.
    const QCommandLineOption headless(u"headless"_s, headlessProgram ? u"不显示窗口运行（本程序总是如此）"_s
                                                                     : u"不显示窗口运行"_s);
    const QCommandLineOption port(u"port"_s, u"监听的端口（默认 7777）"_s, u"N"_s, u"7777"_s);
    const QCommandLineOption root(u"root"_s, u"运行目录（默认见上）"_s, u"DIR"_s);
    const QCommandLineOption listen(u"listen"_s, u"监听的地址（默认所有地址）"_s, u"ADDRESS"_s);
    const QCommandLineOption create(u"create-database"_s, u"创建新的 server/school.mdb 后退出"_s);
    const QCommandLineOption noWatchdog(u"no-watchdog"_s, headlessProgram
                                                              ? u"不启动 start 程序（本程序总是如此，由服务管理器重启）"_s
                                                              : u"不启动 start 程序（由服务管理器重启服务器时）"_s);
    const QCommandLineOption fingerprint(u"fingerprint"_s,
                                         u"显示服务器证书的 SHA-256 指纹后退出（只读取，不生成证书）"_s);
    parser.addOptions({headless, port, root, listen, create, noWatchdog, fingerprint});
    // --help names the folder that will be used, so the run directory is chosen before it is shown.
    parser.parse(QCoreApplication::arguments());
    const RunDirectoryChoice choice = chooseServerDirectory(parser.value(root), QCoreApplication::applicationDirPath());
    parser.setApplicationDescription(u"Tavrelo 服务器%1\n运行目录：%2\n原因：%3"_s.arg(
        headlessProgram ? u"（无窗口）"_s : QString(), choice.directory, choice.reason));
    parser.process(app);

    ProgramOptions options;
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (!portOk || portNumber > 65535) {
        error = u"端口号不对：%1"_s.arg(parser.value(port));
        return std::nullopt;
    }
    options.server.port = static_cast<quint16>(portNumber);
    options.server.clock = programClock();
    if (parser.isSet(listen) && !options.listenAddress.setAddress(parser.value(listen))) {
        error = u"地址不对：%1"_s.arg(parser.value(listen));
        return std::nullopt;
    }
    options.server.runDirectory = choice.directory;
    options.createDatabase = parser.isSet(create);
    options.printFingerprint = parser.isSet(fingerprint);
    options.watchdog = !headlessProgram && !parser.isSet(noWatchdog);
    options.startArguments =
        startProgramArguments(parser.value(root), parser.isSet(port) ? parser.value(port) : QString(),
                              parser.value(listen), parser.isSet(headless) || !hasDisplay());
    return options;
}

// --create-database and --fingerprint: the exit status once done.
int runOnce(const ProgramOptions &options, QTextStream &out, QTextStream &err)
{
    const QString serverDirectory = ServerPaths(options.server.runDirectory).serverDirectory;
    if (options.createDatabase) {
        const NewDatabaseResult result = createDatabase(options.server.runDirectory);
        (result.created ? out : err) << result.message << Qt::endl;
        if (!result.created)
            return 1;
        const ServerCertificate certificate = loadOrCreateCertificate(serverDirectory);
        if (!certificate.error.isEmpty()) {
            err << certificate.error << Qt::endl;
            return 1;
        }
        if (certificate.created && !options.printFingerprint)
            out << u"已生成服务器证书，指纹 %1"_s.arg(certificate.fingerprint()) << Qt::endl;
    }
    if (options.printFingerprint) {
        // Only reads: run by another user it must not leave a key the service cannot read.
        const KeptFingerprint kept = keptFingerprint(serverDirectory);
        (kept.error.isEmpty() ? out : err) << (kept.error.isEmpty() ? kept.fingerprint : kept.error) << Qt::endl;
        if (!kept.error.isEmpty())
            return 1;
    }
    return 0;
}

} // namespace

int runServerProgram(QCoreApplication &app, ServerProgramKind kind, const ServerViewMaker &makeView)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    QString error;
    const std::optional<ProgramOptions> options = parseOptions(app, kind, error);
    if (!options) {
        err << error << Qt::endl;
        return 2;
    }
    if (options->createDatabase || options->printFingerprint)
        return runOnce(*options, out, err);

    ServerCore core(options->server);
    const ServerView view = makeView ? makeView(core) : ServerView{};
    DatabaseWait wait(core, options->listenAddress);
    QObject::connect(&wait, &DatabaseWait::waiting, &app, [&](const QString &message) {
        err << message << Qt::endl;
        if (view.showStartFailure)
            view.showStartFailure(message);
    });
    QObject::connect(&wait, &DatabaseWait::failed, &app, [&](const QString &reason) {
        err << reason << Qt::endl;
        // With a window the server stays up, idle, and says why; the watchdog sees it running.
        if (view.showStartFailure)
            view.showStartFailure(reason);
        else
            QCoreApplication::exit(1);
    });
    QObject::connect(&wait, &DatabaseWait::started, &app, [&] {
        out << u"服务器已启动，端口 %1，运行目录 %2"_s.arg(core.port()).arg(core.runDirectory()) << Qt::endl;
        out << u"证书指纹 %1"_s.arg(core.fingerprint()) << Qt::endl;
        if (core.plainPort() != 0)
            out << u"明文连接已开启，端口 %1（不加密）"_s.arg(core.plainPort()) << Qt::endl;
        if (options->watchdog)
            watchStartProgram(core, QCoreApplication::applicationDirPath(), options->startArguments,
                              view.window ? view.window.get() : &app);
        if (view.showServing)
            view.showServing();
    });
    if (wait.start() == DatabaseWait::Outcome::Failed && !view.window)
        return 1;
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &app, &QCoreApplication::quit);
    QObject::connect(&stopSignals, &StopSignals::endingNow, &app, [&core] { core.stop(); });
    const int status = app.exec();
    core.stop();
    return status;
}
