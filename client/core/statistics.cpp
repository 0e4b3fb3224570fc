#include "statistics.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace awards {

QString statisticsText(const QString &teacher, const QString &semester, qint64 count, qint64 sum)
{
    const QStringList parts{teacher,
                            u" 在 "_s,
                            semester,
                            u" 年度中共获得 "_s,
                            QString::number(count),
                            u" 个奖项，共计"_s,
                            QString::number(sum),
                            u" 元。"_s};
    return parts.join(u'\t');
}

bool statisticsShown(const QString &selectedTeacher, const QString &searchSemester, const QString &currentSemester)
{
    return !selectedTeacher.isEmpty() && searchSemester == currentSemester;
}

} // namespace awards
