#pragma once

#include "reportbarchart.h"
#include "reportsums.h"

// The report's two charts, built from the sums.
namespace awards {

// Pixels per teacher bar on screen, so a long list stays readable and scrolls.
constexpr int BarPitch = 30;
constexpr qreal LabelPoints = 9;

// Total amount of the teachers [first, first + count) as horizontal bars, largest at the top, on
// the scale of all teachers, so the pages of a long list compare.
ReportBarChart teacherChart(const ReportSums &sums, qsizetype first, qsizetype count, qreal labelPoints = LabelPoints);
// Amount per award level, for the levels with any amount.
ReportBarChart levelChart(const ReportSums &sums, qreal labelPoints = LabelPoints);
qsizetype levelChartBars(const ReportSums &sums);

// The same into charts made by blankTeacherChart() and blankLevelChart(), replacing what they
// showed. scaleTeachers() fits the teachers' chart to all of them, the largest total and the
// longest name, so any part of them shown by showTeachers() compares and stays in place.
ReportBarChart blankTeacherChart(qreal labelPoints = LabelPoints);
ReportBarChart blankLevelChart(qreal labelPoints = LabelPoints);
void scaleTeachers(ReportBarChart &chart, const ReportSums &sums);
void showTeachers(ReportBarChart &chart, const ReportSums &sums, qsizetype first, qsizetype count);
void showLevels(ReportBarChart &chart, const ReportSums &sums);

// The height a chart of that many bars needs on screen, and how many bars fit in a height.
int chartHeight(qsizetype bars);
qsizetype barsInHeight(int height);

} // namespace awards
