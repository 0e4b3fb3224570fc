/*
 * Sets the build's version for every program and spots a command line that asks only for help or
 * version text.
 */
#include "programinfo.h"

#include <QCoreApplication>
#include <QString>

#include <cstring>

void setProgramVersion()
{
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVRELO_VERSION));
}

bool asksOnlyForText(int argc, char *argv[])
{
    // The spellings QCommandLineParser's help and version options accept.
    static const char *const textOptions[] = {"-h", "--help", "-?", "--help-all", "-v", "--version"};
    // One such argument anywhere after the program name is enough, whatever else the line holds.
    for (int i = 1; i < argc; ++i) {
        for (const char *option : textOptions) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}
