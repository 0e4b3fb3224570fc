#include "startoptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QHostAddress>

using namespace Qt::StringLiterals;

StartOptions parseStartOptions(const QStringList &arguments, bool displayAvailable)
{
    QCommandLineParser parser;
    const QCommandLineOption root(u"root"_s, u"Run directory handed to the server."_s, u"dir"_s);
    const QCommandLineOption port(u"port"_s, u"TCP port handed to the server."_s, u"port"_s);
    const QCommandLineOption listen(u"listen"_s, u"Address the server listens on."_s, u"address"_s);
    const QCommandLineOption headless(u"headless"_s, u"No window; the server is started headless."_s);
    parser.addOptions({root, port, listen, headless});

    StartOptions options;
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    if (!parser.positionalArguments().isEmpty()) {
        options.error = u"Unexpected argument: %1"_s.arg(parser.positionalArguments().constFirst());
        return options;
    }
    if (parser.isSet(port)) {
        bool isNumber = false;
        const uint value = parser.value(port).toUInt(&isNumber);
        if (!isNumber || value > 65535) {
            options.error = u"Not a port number: %1"_s.arg(parser.value(port));
            return options;
        }
    }
    if (parser.isSet(listen) && QHostAddress(parser.value(listen)).isNull()) {
        options.error = u"Not an address: %1"_s.arg(parser.value(listen));
        return options;
    }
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
