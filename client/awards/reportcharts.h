#pragma once

#include "reportsums.h"

class QChart;

// The report's two charts, built from the sums; the caller owns them.
namespace awards {

// Pixels (or points on paper) per teacher bar, so a long list stays readable and scrolls.
constexpr int BarPitch = 22;

// Total amount of the teachers [first, first + count) as horizontal bars, largest at the top.
QChart *teacherChart(const ReportSums &sums, qsizetype first, qsizetype count);
// Amount per award level.
QChart *levelChart(const ReportSums &sums);

// The height a teacher chart of that many bars needs.
int teacherChartHeight(qsizetype bars);

} // namespace awards
