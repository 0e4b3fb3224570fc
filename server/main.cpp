#include "newdatabase.h"
#include "rundirectory.h"
#include "servercore.h"
#include "stopsignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

struct ProgramOptions
{
    ServerOptions server;
    bool createDatabase = false;
};

std::optional<ProgramOptions> parseOptions(const QCoreApplication &app, QString &error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Tavrelo 服务器"_s);
    parser.addHelpOption();
    const QCommandLineOption headless(u"headless"_s, u"不显示窗口运行"_s);
    const QCommandLineOption port(u"port"_s, u"监听的端口（默认 7777）"_s, u"N"_s, u"7777"_s);
    const QCommandLineOption root(u"root"_s, u"运行目录（默认为程序所在目录的上一级）"_s, u"DIR"_s);
    const QCommandLineOption create(u"create-database"_s, u"创建新的 server/school.mdb 后退出"_s);
    parser.addOptions({headless, port, root, create});
    parser.process(app);

    ProgramOptions options;
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (!portOk || portNumber > 65535) {
        error = u"端口号不对：%1"_s.arg(parser.value(port));
        return std::nullopt;
    }
    options.server.port = static_cast<quint16>(portNumber);
    options.server.runDirectory =
        parser.isSet(root) ? parser.value(root) : runDirectory(QCoreApplication::applicationDirPath());
    options.createDatabase = parser.isSet(create);
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    QString error;
    const std::optional<ProgramOptions> options = parseOptions(app, error);
    if (!options) {
        err << error << Qt::endl;
        return 2;
    }
    if (options->createDatabase) {
        const NewDatabaseResult result = createDatabase(options->server.runDirectory);
        (result.created ? out : err) << result.message << Qt::endl;
        return result.created ? 0 : 1;
    }

    ServerCore core(options->server);
    if (!core.start()) {
        err << core.errorString() << Qt::endl;
        return 1;
    }
    out << u"服务器已启动，端口 %1，运行目录 %2"_s.arg(core.port()).arg(core.runDirectory()) << Qt::endl;
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &app, &QCoreApplication::quit);
    const int status = app.exec();
    core.stop();
    return status;
}
