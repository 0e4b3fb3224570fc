#pragma once

#include <QStringList>

class ProgramWatch;
class QObject;
class ServerCore;

// What the server hands to the start program it starts, so that start passes the same run
// directory, port, listen address and headless mode back to every server it starts. Empty
// texts: not given.
QStringList startProgramArguments(const QString &rootOption, const QString &portOption, const QString &listenOption,
                                  bool headless);

// The server's check 时钟_监视程序: every watchdog period of the core it starts the start program
// from the server's own directory when no process of that program file runs. Made once the
// core has started; it runs with and without the window.
ProgramWatch *watchStartProgram(ServerCore &core, const QString &programDirectory, const QStringList &arguments,
                                QObject *parent);
