#pragma once

#include "reportsums.h"

class QChart;

// The report's two charts, built from the sums; the caller owns them.
namespace awards {

// Pixels per teacher bar on screen, so a long list stays readable and scrolls. A name label
// taller than its bar's share of the axis is cut to "...".
constexpr int BarPitch = 30;
constexpr qreal LabelPoints = 9;

// Total amount of the teachers [first, first + count) as horizontal bars, largest at the top.
QChart *teacherChart(const ReportSums &sums, qsizetype first, qsizetype count, qreal labelPoints = LabelPoints);
// Amount per award level, for the levels with any amount.
QChart *levelChart(const ReportSums &sums, qreal labelPoints = LabelPoints);
qsizetype levelChartBars(const ReportSums &sums);

// The height a chart of that many bars needs on screen.
int chartHeight(qsizetype bars);

} // namespace awards
