#pragma once

#include "clock.h"

#include <QMutex>
#include <QString>

// The monthly log file: GBK lines ended by CR LF, the file opened and closed for every line.
// Only the start-up creates the month's file; appends never create files or directories.
class ServerLog final
{
public:
    ServerLog(const QString &logDirectory, Clock clock);

    QString currentPath() const;

    // Creates this month's file when missing, then appends the start line.
    void writeStartLine();
    void writeExitLine();

    // Appends the time text followed by `text`; returns the whole line.
    QString append(const QString &text);

private:
    QString timeText() const;
    bool appendLine(const QString &line, bool create);

    QString m_directory;
    Clock m_clock;
    QMutex m_mutex;
};
