#include "serverprogram.h"

#include <QCoreApplication>

// The server for services: the core alone, linking no window system.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runServerProgram(app, ServerProgramKind::Headless, nullptr);
}
