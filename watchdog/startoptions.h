#pragma once

#include <QString>
#include <QStringList>

// The start program's command line. --root, --port and --listen are handed on to the server it starts,
// so a pair started for another run directory or port stays together; --headless runs
// without a window and starts the server headless too.
struct StartOptions
{
    bool headless = false;
    QStringList serverArguments;
    QString answer; // not empty: --help or --version asked for this text instead of a run
    QString error; // not empty: the command line was refused, with this reason
};

StartOptions parseStartOptions(const QStringList &arguments, bool displayAvailable);
