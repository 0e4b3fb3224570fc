/*
 * Parses the start program's command line with QCommandLineParser and checks it in a fixed order:
 * parse errors, then --help or --version, stray positional arguments, the port and the listen
 * address. The first failure returns with only error set. Otherwise the accepted options are
 * turned into the server's own arguments.
 */
#include "startoptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>

using namespace Qt::StringLiterals;

StartOptions parseStartOptions(const QStringList &arguments, bool displayAvailable)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Tavrelo 监视程序：服务器 server 的进程不在时，从本程序所在的文件夹启动它"_s);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption root(u"root"_s, u"交给服务器的运行目录"_s, u"DIR"_s);
    const QCommandLineOption port(u"port"_s, u"交给服务器的端口"_s, u"N"_s);
    const QCommandLineOption listen(u"listen"_s, u"交给服务器的监听地址"_s, u"ADDRESS"_s);
    const QCommandLineOption headless(u"headless"_s, u"不显示窗口，服务器也不显示窗口"_s);
    parser.addOptions({root, port, listen, headless});

    StartOptions options;
    // parse, unlike process, does not exit on --help or --version, so the caller decides what to
    // print.
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    if (parser.isSet(help) || parser.isSet(version)) {
        options.answer = parser.isSet(help) ? parser.helpText()
                                            : QCoreApplication::applicationName() + u' ' +
                                                  QCoreApplication::applicationVersion() + u'\n';
        return options;
    }
    if (!parser.positionalArguments().isEmpty()) {
        options.error = u"Unexpected argument: %1"_s.arg(parser.positionalArguments().constFirst());
        return options;
    }
    if (parser.isSet(port)) {
        bool isNumber = false;
        // The text is forwarded unchanged once it passes: "8080" is kept, while "70000" is a
        // number but above 65535 and is refused.
        const uint value = parser.value(port).toUInt(&isNumber);
        if (!isNumber || value > 65535) {
            options.error = u"Not a port number: %1"_s.arg(parser.value(port));
            return options;
        }
    }
    // QHostAddress reads only address literals, so a name such as "localhost" is null and refused.
    if (parser.isSet(listen) && QHostAddress(parser.value(listen)).isNull()) {
        options.error = u"Not an address: %1"_s.arg(parser.value(listen));
        return options;
    }
    // Without a display the run is headless even without --headless, and the server is then
    // started with --headless as well.
    options.headless = parser.isSet(headless) || !displayAvailable;
    // The server may run in another working directory: a relative run directory must not move.
    if (parser.isSet(root))
        options.serverArguments << u"--root"_s << QDir(parser.value(root)).absolutePath();
    if (parser.isSet(port))
        options.serverArguments << u"--port"_s << parser.value(port);
    if (parser.isSet(listen))
        options.serverArguments << u"--listen"_s << parser.value(listen);
    if (options.headless)
        options.serverArguments << u"--headless"_s;
    return options;
}
