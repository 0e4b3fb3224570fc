#pragma once

#include "clock.h"

#include <QMutex>
#include <QString>

// The monthly log file: GBK lines ended by CR LF, the file opened and closed for every line. A
// line goes to the file of the month it is written in; that file, and the log folder, are made
// when missing, so a server running across a month's end keeps logging. Under systemd (the
// environment names JOURNAL_STREAM) every line also goes to standard output in UTF-8, so the
// journal holds the log beside the files.
class ServerLog final
{
public:
    enum class Folder
    {
        Create,
        MustExist
    };

    ServerLog(const QString &logDirectory, Clock clock);

    QString currentPath() const;

    void writeStartLine();
    void writeExitLine();

    // Appends the time text followed by `text`, always as exactly one line; returns that line.
    QString append(const QString &text, Folder folder = Folder::Create);

private:
    QString pathFor(const QDate &date) const;
    bool appendLine(const QString &path, const QString &line, Folder folder);

    QString m_directory;
    Clock m_clock;
    bool m_toJournal;
    QMutex m_mutex;
};
