#include "display.h"
#include "serverwatch.h"
#include "startoptions.h"
#include "watchdogwindow.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const StartOptions options = parseStartOptions(arguments, hasDisplay());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "start: %s\n", qPrintable(options.error));
        return 2;
    }

    if (options.headless) {
        QCoreApplication app(argc, argv);
        watchServer(QCoreApplication::applicationDirPath(), options.serverArguments, &app);
        return app.exec();
    }
    QApplication app(argc, argv);
    WatchdogWindow window(QCoreApplication::applicationDirPath(), options.serverArguments);
    window.showMinimized();
    return app.exec();
}
