#include "consolewindow.h"
#include "display.h"
#include "programinfo.h"
#include "qttranslation.h"
#include "serverprogram.h"

#include <QApplication>
#include <QCoreApplication>

#include <memory>

namespace {

// The window needs a display; --headless or none runs the core alone, and --help or --version
// is answered without one.
bool windowed(int argc, char *argv[])
{
    if (asksOnlyForText(argc, argv))
        return false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--headless") == 0)
            return false;
    }
    return hasDisplay();
}

ServerView consoleView(ServerCore &core)
{
    auto window = std::make_unique<ConsoleWindow>(core);
    ConsoleWindow *shown = window.get();
    return {std::move(window), [shown](const QString &reason) { shown->showStartFailure(reason); },
            [shown] { shown->showServing(); }};
}

} // namespace

int main(int argc, char *argv[])
{
    const bool withWindow = windowed(argc, argv);
    const std::unique_ptr<QCoreApplication> app =
        withWindow ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    if (withWindow)
        installQtChinese(*app); // without it the console's dialogs keep Qt's English buttons
    return runServerProgram(*app, ServerProgramKind::Windowed, withWindow ? ServerViewMaker(consoleView) : nullptr);
}
