/*
 * Formats the moment a report's figures were read, and builds the page's note from it.
 */
#include "reportmade.h"

using namespace Qt::StringLiterals;

namespace awards {

QString madeTimeText(const QDateTime &made)
{
    return made.toString(u"yyyy年M月d日 H:mm"_s);
}

QString madeNote(const QDateTime &made, bool outOfDate)
{
    // An invalid time means no figures were made yet.
    if (!made.isValid())
        return {};
    const QString note = u"统计时间："_s + madeTimeText(made);
    return outOfDate ? note + u"（此后奖励有改动，请重新生成汇总）"_s : note;
}

} // namespace awards
