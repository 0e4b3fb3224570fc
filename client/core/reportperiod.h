#pragma once

#include <QList>
#include <QString>

namespace awards {

// What the report sums: one semester, or both semesters of a school year.
struct ReportPeriod
{
    QString code; // a semester code, or the four digits of a school year
    bool wholeYear = false;

    bool operator==(const ReportPeriod &) const = default;
};

// For the school year Y of the current semester: YA, YB, Y, then the same for Y-1 and Y-2.
QList<ReportPeriod> reportPeriods(const QString &currentSemester);

// "2017A　2017学年第一学期", "2017学年　全年".
QString periodLabel(const ReportPeriod &period);
QString schoolYearOf(const ReportPeriod &period);
// "第一学期", "第二学期" or "全年".
QString semesterPartOf(const ReportPeriod &period);
// For a printed heading: "第一学期（2017A）" or "全年".
QString semesterHeading(const ReportPeriod &period);

// The award read of the period, every author and every teacher, in id order.
QString reportSelectRequest(const ReportPeriod &period);
// The roster read of the period, in id order.
QString reportRosterRequest(const ReportPeriod &period);

} // namespace awards
