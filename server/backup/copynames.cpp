#include "copynames.h"

#include "timetext.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace copynames {

QString fileName(QDate day)
{
    return timetext::dateText(day) + u".mdb"_s;
}

std::optional<QDate> dayOf(const QString &fileName)
{
    // ASCII digits without a leading zero; a day that does not exist (2月30日) fails the round trip.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"([1-9][0-9]{0,3})年([1-9][0-9]?)月([1-9][0-9]?)日\\.mdb"_s));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!day.isValid() || copynames::fileName(day) != fileName)
        return std::nullopt;
    return day;
}

} // namespace copynames
