#pragma once

#include <QStringList>

class ProgramWatch;
class QObject;

// The timer 时钟1: every 3000 ms it starts the server from the start program's own directory
// when no process of that server program file runs.
ProgramWatch *watchServer(const QString &programDirectory, const QStringList &serverArguments, QObject *parent);
