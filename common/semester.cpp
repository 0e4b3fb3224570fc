/*
 * Derives a semester code from a date, and checks or splits such codes.
 */
#include "semester.h"

namespace semester {

QString codeOf(QDate date)
{
    const int day = date.month() * 100 + date.day();
    const int year = date.year();
    // The date folds into month*100+day: 15 October 2024 gives 1015 and "2024A", 10 February 2025
    // gives 210 and "2024A", 3 May 2025 gives 503 and "2024B".
    if (day > 900)
        return QStringLiteral("%1A").arg(year, 4, 10, QLatin1Char('0'));
    if (day < 300)
        return QStringLiteral("%1A").arg(year - 1, 4, 10, QLatin1Char('0'));
    return QStringLiteral("%1B").arg(year - 1, 4, 10, QLatin1Char('0'));
}

QString schoolYearOf(QStringView code)
{
    return code.left(4).toString();
}

bool isCode(QStringView text)
{
    if (text.size() != 5 || (text[4] != u'A' && text[4] != u'B'))
        return false;
    for (qsizetype i = 0; i < 4; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
}

} // namespace semester
