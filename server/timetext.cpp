/*
 * Builds the server's Chinese date texts and monthly log file names.
 */
#include "timetext.h"

using namespace Qt::StringLiterals;

namespace timetext {

QString dateText(QDate date)
{
    return u"%1年%2月%3日"_s.arg(date.year()).arg(date.month()).arg(date.day());
}

QString timeText(const QDateTime &moment)
{
    const QTime time = moment.time();
    QString text = dateText(moment.date());
    // Only the parts up to the last nonzero one are written, zeros before it included. For
    // example, 8:05:00 gives 8时5分, 8:00:03 gives 8时0分3秒, and midnight gives the date alone.
    if (time.second() != 0)
        text += u"%1时%2分%3秒"_s.arg(time.hour()).arg(time.minute()).arg(time.second());
    else if (time.minute() != 0)
        text += u"%1时%2分"_s.arg(time.hour()).arg(time.minute());
    else if (time.hour() != 0)
        text += u"%1时"_s.arg(time.hour());
    return text;
}

QString logFileName(QDate date)
{
    return u"%1年%2月.log"_s.arg(date.year()).arg(date.month());
}

} // namespace timetext
