#include "serverprogram.h"

#include "copylisting.h"
#include "databasewait.h"
#include "display.h"
#include "folderowner.h"
#include "newdatabase.h"
#include "programinfo.h"
#include "qttranslation.h"
#include "restore.h"
#include "rundirectory.h"
#include "servercertificate.h"
#include "servercore.h"
#include "serverpaths.h"
#include "serversettings.h"
#include "startwatch.h"
#include "stopsignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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
    bool listCopies = false;
    QString restoreFrom; // --restore: the copy that replaces the database
    bool allowRoot = false;     // root may serve a folder another account owns
    bool watchdog = true;       // a service manager restarts the server itself
    QStringList startArguments; // handed to the start program the server keeps running
};

// Qt's own lines of --help (用法, 选项, -h, -v) in Chinese like the client's; the windowed program
// has Qt's Chinese already when it opened its window.
void helpInChinese(QCoreApplication &app)
{
    const char *probe = "Displays version information.";
    if (QCoreApplication::translate("QCommandLineParser", probe) == QLatin1StringView(probe))
        installQtChinese(app);
}

std::optional<ProgramOptions> parseOptions(QCoreApplication &app, ServerProgramKind kind, QString &error)
{
    setProgramVersion();
    helpInChinese(app);
    const bool headlessProgram = kind == ServerProgramKind::Headless;
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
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
    const QCommandLineOption restore(
        u"restore"_s,
        u"用备份文件替换数据库后退出（服务器须已停止）。先检查备份； 原来的数据库及其 -wal、-shm、-journal 文件"_s
        u" 移到 server/恢复前/ 中以时间命名的文件夹"_s,
        u"FILE"_s);
    const QCommandLineOption copies(u"list-copies"_s,
                                    u"列出本机和另存位置的数据库备份（日期、大小、检查结果）后退出，供 --restore 选用"_s);
    const QCommandLineOption allowRoot(
        u"allow-root"_s, u"以 root 运行时也使用属于其他用户的服务器文件夹（默认拒绝：root 写下的日志和备份，服务的用户不能再写）"_s);
    parser.addOptions({headless, port, root, listen, create, noWatchdog, fingerprint, restore, copies, allowRoot});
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
    options.listCopies = parser.isSet(copies);
    options.allowRoot = parser.isSet(allowRoot);
    // A relative file is meant from the shell's working directory.
    if (parser.isSet(restore))
        options.restoreFrom = QDir(parser.value(restore)).absolutePath();
    if (!options.restoreFrom.isEmpty() && (options.createDatabase || options.printFingerprint)) {
        error = u"--restore 不能与 --create-database 或 --fingerprint 一起使用"_s;
        return std::nullopt;
    }
    if (options.listCopies && (options.createDatabase || options.printFingerprint || !options.restoreFrom.isEmpty())) {
        error = u"--list-copies 不能与 --create-database、--fingerprint 或 --restore 一起使用"_s;
        return std::nullopt;
    }
    options.watchdog = !headlessProgram && !parser.isSet(noWatchdog);
    options.startArguments =
        startProgramArguments(parser.value(root), parser.isSet(port) ? parser.value(port) : QString(),
                              parser.value(listen), parser.isSet(headless) || !hasDisplay());
    return options;
}

// A folder that does not show (to this user) may hide behind a folder above it that this user
// cannot enter: that one, or empty.
QString closedFolderAbove(const QString &path)
{
    QFileInfo folder(path);
    while (!folder.exists() && !folder.isRoot())
        folder = QFileInfo(folder.absolutePath());
    if (folder.filePath() == path || !folder.isDir())
        return {};
    return folder.isReadable() && folder.isExecutable() ? QString() : folder.absoluteFilePath();
}

// Root serving, or making a database in, a folder the service's account owns would leave files
// there that the service cannot write. Empty, or why not.
QString refusedToRoot(const ProgramOptions &options)
{
    const QString folder = ServerPaths(options.server.runDirectory).serverDirectory;
    const QString owner = options.allowRoot ? QString() : otherOwnerForRoot(folder);
    if (owner.isEmpty())
        return {};
    return u"服务器文件夹 %1 属于用户 %2，本程序却以 root 运行：它写下的数据库、日志和备份会属于 root，"_s
           u"以 %2 运行的服务就不能再写。请以该用户运行，例如 sudo -u %2 %3 …；确需以 root 运行时加 --allow-root。"_s
        .arg(folder, owner, QCoreApplication::applicationFilePath());
}

// --create-database, --fingerprint, --restore and --list-copies: the exit status once done.
int runOnce(const ProgramOptions &options, QTextStream &out, QTextStream &err)
{
    if (options.listCopies) {
        const ServerPaths paths(options.server.runDirectory);
        out << listCopies(paths, ServerSettings(paths.settings).copySecondPlace()) << Qt::endl;
        return 0;
    }
    if (!options.restoreFrom.isEmpty()) {
        const RestoreResult result =
            restoreDatabase(options.server.runDirectory, options.restoreFrom, options.server.clock());
        (result.restored ? out : err) << result.message << Qt::endl;
        return result.restored ? 0 : 1;
    }
    const QString serverDirectory = ServerPaths(options.server.runDirectory).serverDirectory;
    if (options.createDatabase) {
        if (const QString refusal = refusedToRoot(options); !refusal.isEmpty()) {
            err << refusal << Qt::endl;
            return 1;
        }
        const NewDatabaseResult result = createDatabase(options.server.runDirectory);
        (result.created ? out : err) << result.message << Qt::endl;
        if (!result.created)
            return 1;
        const QStringList folderProblems = makeServerFolders(ServerPaths(options.server.runDirectory));
        for (const QString &problem : folderProblems)
            err << problem << Qt::endl;
        if (!folderProblems.isEmpty())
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
        if (const QString closed = closedFolderAbove(serverDirectory); !closed.isEmpty()) {
            err << u"无法读取文件夹 %1：没有权限（请以服务器运行时的用户执行）"_s.arg(closed) << Qt::endl;
            return 1;
        }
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
    if (options->createDatabase || options->printFingerprint || !options->restoreFrom.isEmpty() || options->listCopies)
        return runOnce(*options, out, err);

    if (const QString refusal = refusedToRoot(*options); !refusal.isEmpty()) {
        err << refusal << Qt::endl;
        return 1;
    }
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
    // Where the copies stand goes to the terminal, or the journal, whenever it changes.
    QObject::connect(&core, &ServerCore::copyStatusChanged, &app, [&out](const QString &text) { out << text << Qt::endl; });
    if (wait.start() == DatabaseWait::Outcome::Failed && !view.window)
        return 1;
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &app, &QCoreApplication::quit);
    QObject::connect(&stopSignals, &StopSignals::endingNow, &app, [&core] { core.stop(); });
    const int status = app.exec();
    core.stop();
    return status;
}
