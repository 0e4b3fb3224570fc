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
      图表_等级金额(named<QChartView>(this, u"图表_等级金额"_s))
{
    for (QChartView *view : {图表_教师总金额, 图表_等级金额})
        view->setRenderHint(QPainter::Antialiasing);
    滚动区_教师图表->setWidget(图表_教师总金额);
    滚动区_教师图表->setWidgetResizable(true);
    滚动区_教师图表->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(滚动区_教师图表, 3);
    layout->addWidget(图表_等级金额, 2);
}

void ReportChartView::showSums(const awards::ReportSums &sums)
{
    // setChart leaves the old chart to the caller.
    QChart *oldTeachers = 图表_教师总金额->chart();
    QChart *oldLevels = 图表_等级金额->chart();
    图表_教师总金额->setChart(awards::teacherChart(sums, 0, sums.teachers.size()));
    图表_教师总金额->setMinimumHeight(awards::teacherChartHeight(sums.teachers.size()));
    图表_等级金额->setChart(awards::levelChart(sums));
    delete oldTeachers;
    delete oldLevels;
}
