/*
 * Turns the report's sums into its two bar charts. teacherBars and levelBars pick labels and
 * amounts. The scale is set from a whole list, and the bars from all of it or, for teachers, from
 * a window of it. chartHeight and barsInHeight convert between bar counts and screen pixels, with
 * BarPitch for each bar and ChartFrame around them.
 */
#include "reportcharts.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace awards {
namespace {

constexpr int ChartFrame = 110; // title, value axis and margins

struct Bars
{
    QStringList labels;
    QList<qint64> fen;
};

Bars teacherBars(const ReportSums &sums, qsizetype first, qsizetype count)
{
    Bars bars;
    // mid() clamps the window, so a window running past the end gives fewer bars or none.
    for (const TeacherSum &teacher : sums.teachers.mid(first, count)) {
        bars.labels.append(teacher.name);
        bars.fen.append(teacher.amountFen);
    }
    return bars;
}

// A school lists many levels; those nobody reached in the period would only crowd the chart.
Bars levelBars(const ReportSums &sums)
{
    Bars bars;
    for (qsizetype at = 0; at < sums.levels.size(); ++at) {
        // value() gives 0 for a level without a listed amount, so that level is skipped too.
        if (sums.levelAmountsFen.value(at) != 0) {
            bars.labels.append(sums.levels[at]);
            bars.fen.append(sums.levelAmountsFen[at]);
        }
    }
    return bars;
}

qint64 largest(const QList<qint64> &fen)
{
    // An empty list gives 0 rather than reading through end().
    return fen.isEmpty() ? 0 : *std::max_element(fen.begin(), fen.end());
}

} // namespace

ReportBarChart blankTeacherChart(qreal labelPoints)
{
    return ReportBarChart(u"每位教师的奖励总金额（元）"_s, labelPoints);
}

ReportBarChart blankLevelChart(qreal labelPoints)
{
    return ReportBarChart(u"各奖励等级的金额（元）"_s, labelPoints);
}

ReportBarChart teacherChart(const ReportSums &sums, qsizetype first, qsizetype count, qreal labelPoints)
{
    ReportBarChart chart = blankTeacherChart(labelPoints);
    scaleTeachers(chart, sums);
    showTeachers(chart, sums, first, count);
    return chart;
}

ReportBarChart levelChart(const ReportSums &sums, qreal labelPoints)
{
    ReportBarChart chart = blankLevelChart(labelPoints);
    showLevels(chart, sums);
    return chart;
}

void scaleTeachers(ReportBarChart &chart, const ReportSums &sums)
{
    // The scale comes from every teacher, not just those on show, so bars keep their lengths while
    // the list scrolls.
    const Bars bars = teacherBars(sums, 0, sums.teachers.size());
    chart.setScale(largest(bars.fen), bars.labels);
}

void showTeachers(ReportBarChart &chart, const ReportSums &sums, qsizetype first, qsizetype count)
{
    const Bars bars = teacherBars(sums, first, count);
    chart.setBars(bars.labels, bars.fen);
}

void showLevels(ReportBarChart &chart, const ReportSums &sums)
{
    const Bars bars = levelBars(sums);
    chart.setScale(largest(bars.fen), bars.labels);
    chart.setBars(bars.labels, bars.fen);
}

qsizetype levelChartBars(const ReportSums &sums)
{
    return std::count_if(sums.levelAmountsFen.begin(), sums.levelAmountsFen.end(), [](qint64 fen) { return fen != 0; });
}

int chartHeight(qsizetype bars)
{
    return int(bars) * BarPitch + ChartFrame;
}

qsizetype barsInHeight(int height)
{
    // A height of 400 fits (400 − 110) / 30 = 9 bars; below 140 the division gives 0 or less, and
    // one bar is still shown.
    return std::max(1, (height - ChartFrame) / BarPitch);
}

} // namespace awards
