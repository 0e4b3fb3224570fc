#include "reportchartview.h"

#include "reportcharts.h"
#include "widgetnames.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QScrollArea>

using namespace Qt::StringLiterals;

ReportChartView::ReportChartView(QWidget *parent)
    : QWidget(parent), 滚动区_教师图表(named<QScrollArea>(this, u"滚动区_教师图表"_s)),
      图表_教师总金额(named<QChartView>(nullptr, u"图表_教师总金额"_s)),
      滚动区_等级图表(named<QScrollArea>(this, u"滚动区_等级图表"_s)),
      图表_等级金额(named<QChartView>(nullptr, u"图表_等级金额"_s))
{
    const QList<std::pair<QScrollArea *, QChartView *>> charts{{滚动区_教师图表, 图表_教师总金额},
                                                               {滚动区_等级图表, 图表_等级金额}};
    for (const auto &[area, view] : charts) {
        view->setRenderHint(QPainter::Antialiasing);
        area->setWidget(view);
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(滚动区_教师图表, 3);
    layout->addWidget(滚动区_等级图表, 2);
}

void ReportChartView::showSums(const awards::ReportSums &sums)
{
    // setChart leaves the old chart to the caller.
    QChart *oldTeachers = 图表_教师总金额->chart();
    QChart *oldLevels = 图表_等级金额->chart();
    图表_教师总金额->setChart(awards::teacherChart(sums, 0, sums.teachers.size()));
    图表_教师总金额->setMinimumHeight(awards::chartHeight(sums.teachers.size()));
    图表_等级金额->setChart(awards::levelChart(sums));
    图表_等级金额->setMinimumHeight(awards::chartHeight(awards::levelChartBars(sums)));
    // Freed after the new charts are shown: taking down 300 bars and labels is not free.
    oldTeachers->deleteLater();
    oldLevels->deleteLater();
}
