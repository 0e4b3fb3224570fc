/*
 * Connects the timer's timeout to check, so each tick starts the program detached unless a process
 * of that program file already runs.
 */
#include "programwatch.h"

#include "processlist.h"

ProgramWatch::ProgramWatch(const QString &programFilePath, const QStringList &arguments, QObject *parent)
    : QTimer(parent)
    , m_programFilePath(programFilePath)
    , m_arguments(arguments)
{
    connect(this, &QTimer::timeout, this, &ProgramWatch::check);
}

bool ProgramWatch::check()
{
    return startProgramUnlessRunning(m_programFilePath, m_arguments);
}
