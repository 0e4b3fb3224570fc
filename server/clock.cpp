/*
 * Makes Clock values: the live system time, or a clock that rereads a named file at every call.
 * That clock uses the file's ISO timestamp and falls back to the system time when the file cannot
 * be opened or parsed.
 */
#include "clock.h"

#include <QFile>

Clock systemClock()
{
    return [] { return QDateTime::currentDateTime(); };
}

Clock programClock()
{
    const QString path = qEnvironmentVariable("TAVRELO_CLOCK_FILE");
    if (path.isEmpty())
        return systemClock();
    return [path] {
        QFile file(path);
        const QDateTime set = file.open(QIODevice::ReadOnly)
                                  ? QDateTime::fromString(QString::fromLatin1(file.readAll().trimmed()), Qt::ISODate)
                                  : QDateTime();
        return set.isValid() ? set : QDateTime::currentDateTime();
    };
}
