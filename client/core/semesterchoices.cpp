/*
 * Builds semester codes and their wording from the four-digit school year at the front of a code
 * and the A or B at its end. codesFrom counts three school years down from a first one, giving six
 * codes. The title, months and question texts reuse schoolYear and isAutumn.
 */
#include "semesterchoices.h"

#include "semester.h"

using namespace Qt::StringLiterals;

namespace {

int schoolYear(const QString &semester)
{
    // "2026A" gives 2026. Text that does not start with digits gives 0.
    return semester.left(4).toInt();
}

QStringList codesFrom(int firstYear)
{
    QStringList codes;
    // For firstYear 2026 this gives 2026A, 2026B, 2025A, 2025B, 2024A, 2024B.
    for (int year = firstYear; year > firstYear - 3; --year)
        codes << QString::number(year) + u'A' << QString::number(year) + u'B';
    return codes;
}

bool isAutumn(const QString &code)
{
    return code.endsWith(u'A');
}

} // namespace

QStringList serverSemesterChoices(int calendarYear)
{
    // Calendar year 2025 starts at 2026A, so the coming school year can already be chosen.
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

QString semesterTitle(const QString &code)
{
    if (!semester::isCode(code))
        return code;
    const int year = schoolYear(code);
    return u"%1—%2学年%3（%4）"_s.arg(year).arg(year + 1).arg(isAutumn(code) ? u"秋季学期"_s : u"春季学期"_s, code);
}

QString semesterMonths(const QString &code)
{
    if (!semester::isCode(code))
        return {};
    const int year = schoolYear(code);
    // A B semester falls in the next calendar year: 2026B gives "2027年3月至8月".
    return isAutumn(code) ? u"%1年9月至%2年2月"_s.arg(year).arg(year + 1) : u"%1年3月至8月"_s.arg(year + 1);
}

QString semesterChangeQuestion(const QString &currentSemester, const QString &chosenSemester)
{
    // An empty current semester gets its own wording rather than going to semesterTitle.
    const QString current = currentSemester.isEmpty() ? u"（还未收到）"_s : semesterTitle(currentSemester);
    return u"把服务器的学期\n从 %1\n改为 %2，即 %3 吗？\n\n"
           "所有办公电脑都将转到新学期：登录、名单和新录入的奖励都属于新学期，新学期的名单要另行录入或导入。"_s.arg(
               current, semesterTitle(chosenSemester), semesterMonths(chosenSemester));
}
