#pragma once

#include "clock.h"

#include <QMutex>
#include <QString>

// server_setup.ini: the semester set by hand, the date of the last daily copy and the
// initialization password given to a new database and how the database commits. Every access loads and saves the file.
class ServerSettings final
{
public:
    explicit ServerSettings(const QString &file);

    QString manualSemester() const;
    bool setManualSemester(const QString &code);

    // The entry set by hand when there is one, else the code of the clock's date.
    QString serverSemester(const QDateTime &now) const;

    QString lastCopyDate() const;
    bool setLastCopyDate(const QString &dateText);

    QString initializationPassword() const;
    // Once the password was changed from a desk the file no longer offers the old one: it is
    // emptied, and where the file has the entry, the day of the change is noted.
    bool forgetInitializationPassword(const QString &dateText);

    // How school.mdb commits (a journalModeNamed() name); empty: the default.
    QString journalMode() const;

    // The least free space, in MB, below which writes stop; empty: the default of DiskSpace.
    QString leastFreeSpace() const;

    // The daily copy: a folder elsewhere that gets each copy too (empty: none), and how long
    // copies are kept, in days and in months of first copies (empty: the defaults).
    QString copySecondPlace() const;
    QString copyKeepDays() const;
    QString copyKeepMonths() const;

private:
    QString read(const QString &path) const;
    bool write(const QString &path, const QString &text);

    QString m_file;
    mutable QMutex m_mutex; // the greeting reads on the network thread while the worker writes
};
