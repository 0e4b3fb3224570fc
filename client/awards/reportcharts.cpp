#include "reportcharts.h"

#include "reportamount.h"
#include "reportfont.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QValueAxis>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace awards {
namespace {

constexpr int ChartFrame = 110; // title, value axis and margins
constexpr qsizetype ValueLabelLimit = 40;

// Horizontal bars list their categories from the bottom up, so values go in reversed.
QChart *barChart(const QString &title, const QStringList &labels, const QList<qint64> &fen, qreal labelPoints)
{
    auto *set = new QBarSet(u"金额(元)"_s);
    QStringList categories;
    for (qsizetype at = labels.size() - 1; at >= 0; --at) {
        set->append(fenToYuan(fen[at]));
        categories.append(labels[at].toHtmlEscaped()); // axis labels are drawn as rich text
    }
    set->setLabelFont(cjkFont(labelPoints - 1));
    set->setLabelColor(Qt::black);
    auto *series = new QHorizontalBarSeries;
    series->append(set);
    series->setBarWidth(0.7);
    // A value at every bar of a long list costs more than the rest of the chart; the table has them.
    series->setLabelsVisible(labels.size() <= ValueLabelLimit);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(u"@value"_s);

    auto *chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(cjkFont(11));
    chart->addSeries(series);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);

    auto *names = new QBarCategoryAxis;
    names->append(categories);
    names->setLabelsFont(cjkFont(labelPoints));
    names->setTruncateLabels(false);
    chart->addAxis(names, Qt::AlignLeft);
    series->attachAxis(names);
    auto *amounts = new QValueAxis;
    amounts->setLabelFormat(u"%.0f"_s);
    amounts->setLabelsFont(cjkFont(labelPoints - 1));
    const qint64 largest = fen.isEmpty() ? 0 : *std::max_element(fen.begin(), fen.end());
    // Room on the right for the value written after the longest bar.
    amounts->setRange(0, std::max(1.0, fenToYuan(largest) * 1.15));
    chart->addAxis(amounts, Qt::AlignBottom);
    series->attachAxis(amounts);
    return chart;
}

} // namespace

QChart *teacherChart(const ReportSums &sums, qsizetype first, qsizetype count, qreal labelPoints)
{
    QStringList names;
    QList<qint64> fen;
    for (const TeacherSum &teacher : sums.teachers.mid(first, count)) {
        names.append(teacher.name);
        fen.append(teacher.amountFen);
    }
    return barChart(u"每位教师的奖励总金额（元）"_s, names, fen, labelPoints);
}

QChart *levelChart(const ReportSums &sums, qreal labelPoints)
{
    // A school lists many levels; those nobody reached in the period would only crowd the chart.
    QStringList levels;
    QList<qint64> fen;
    for (qsizetype at = 0; at < sums.levels.size(); ++at) {
        if (sums.levelAmountsFen.value(at) != 0) {
            levels.append(sums.levels[at]);
            fen.append(sums.levelAmountsFen[at]);
        }
    }
    return barChart(u"各奖励等级的金额（元）"_s, levels, fen, labelPoints);
}

qsizetype levelChartBars(const ReportSums &sums)
{
    return std::count_if(sums.levelAmountsFen.begin(), sums.levelAmountsFen.end(), [](qint64 fen) { return fen != 0; });
}

int chartHeight(qsizetype bars)
{
    return int(bars) * BarPitch + ChartFrame;
}

} // namespace awards
