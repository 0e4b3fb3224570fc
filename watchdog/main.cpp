/*
 * Starts the watch over the server: the command line is parsed first, answering --help or
 * --version with exit code 0 or refusing with exit code 2. Otherwise it runs the watch either
 * headless under a QCoreApplication or inside a minimized WatchdogWindow under a QApplication.
 */
#include "display.h"
#include "programinfo.h"
#include "serverwatch.h"
#include "startoptions.h"
#include "watchdogwindow.h"

#include <QApplication>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    setProgramVersion();
    // --help and --version are answered without a window, so they work where no display is.
    std::unique_ptr<QCoreApplication> textOnly;
    if (asksOnlyForText(argc, argv))
        textOnly = std::make_unique<QCoreApplication>(argc, argv);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const StartOptions options = parseStartOptions(arguments, hasDisplay());
    if (!options.answer.isEmpty()) {
        std::fputs(qPrintable(options.answer), stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "start: %s\n", qPrintable(options.error));
        return 2;
    }
    // The text looked like a --help or --version request, yet the parser saw neither; it was an
    // option's value, and no window may be made here.
    if (textOnly) {
        std::fprintf(stderr, "start: 选项的值不能是 --help 或 --version\n");
        return 2;
    }

    // textOnly is null past this point, so only one application object exists at a time.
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
