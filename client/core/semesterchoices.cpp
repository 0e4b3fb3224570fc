#include "semesterchoices.h"

using namespace Qt::StringLiterals;

namespace {

int schoolYear(const QString &semester)
{
    return semester.left(4).toInt();
}

QStringList codesFrom(int firstYear)
{
    QStringList codes;
    for (int year = firstYear; year > firstYear - 3; --year)
        codes << QString::number(year) + u'A' << QString::number(year) + u'B';
    return codes;
}

} // namespace

QStringList serverSemesterChoices(int calendarYear)
{
    return codesFrom(calendarYear + 1);
}

QStringList searchSemesterCodes(const QString &currentSemester)
{
    return codesFrom(schoolYear(currentSemester));
}

QStringList searchYears(const QString &currentSemester)
{
    const int first = schoolYear(currentSemester);
    return {QString::number(first), QString::number(first - 1), QString::number(first - 2)};
}
