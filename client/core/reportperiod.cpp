/*
 * Lists the periods a report can cover and builds their labels and the server reads for them. Each
 * read comes from a fresh AwardSearch, set to the period with every author, every teacher and id
 * order, whose filters feed the award and roster request builders.
 */
#include "reportperiod.h"

#include "awardrequests.h"
#include "awardsearch.h"
#include "rosterrequests.h"
#include "searchfragments.h"
#include "semesterchoices.h"
#include "shellrequests.h"

using namespace Qt::StringLiterals;

namespace awards {

QList<ReportPeriod> reportPeriods(const QString &currentSemester)
{
    const QStringList semesters = searchSemesterCodes(currentSemester);
    const QStringList years = searchYears(currentSemester);
    QList<ReportPeriod> periods;
    // Semesters are taken two at a time per year, so the semesters of the year at index i must sit
    // at positions 2i and 2i+1, and each year's entry follows its two semesters.
    for (qsizetype year = 0; year < years.size(); ++year) {
        for (const QString &code : semesters.mid(year * 2, 2))
            periods.append({code, false});
        periods.append({years[year], true});
    }
    return periods;
}

QString schoolYearOf(const ReportPeriod &period)
{
    // Both semester codes and year codes begin with the four-digit school year, so the first four
    // characters serve either.
    return period.code.left(4);
}

QString semesterPartOf(const ReportPeriod &period)
{
    if (period.wholeYear)
        return u"全年"_s;
    // A code ending in 'A' is the first semester; any other ending is taken as the second.
    return period.code.endsWith(u'A') ? u"第一学期"_s : u"第二学期"_s;
}

QString semesterHeading(const ReportPeriod &period)
{
    return period.wholeYear ? semesterPartOf(period) : semesterPartOf(period) + u'（' + period.code + u'）';
}

QString periodLabel(const ReportPeriod &period)
{
    const QString year = schoolYearOf(period) + u"学年"_s;
    return period.wholeYear ? year + u"　全年"_s : period.code + u"　"_s + year + semesterPartOf(period);
}

namespace {

SearchFilters filtersOf(const ReportPeriod &period)
{
    // A new search, unaffected by the page's choices, so each request depends only on the period.
    AwardSearch search;
    if (period.wholeYear)
        search.chooseYear(period.code);
    else
        search.chooseSemester(period.code);
    search.showAllAuthors();
    search.chooseAllTeachers();
    search.sortBy(SortKey::Id);
    return search.filters();
}

} // namespace

QString reportSelectRequest(const ReportPeriod &period)
{
    return awardSelectRequest(filtersOf(period));
}

QString reportRosterRequest(const ReportPeriod &period)
{
    return roster::readRosterRequest(filtersOf(period));
}

} // namespace awards
