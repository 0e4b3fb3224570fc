/*
 * Puts the teachers' chart beside a scrolling chart of levels. showSums keeps the sums and
 * rescales both charts. Each resize of the teachers' chart makes fitTeachers count the bars it has
 * room for and set the scroll bar's range. Each change of the bar's value makes showTeachers
 * redraw the chart with the teachers from that position on. The teachers' chart is copied from the
 * one on show, changed and set back, so its title and fonts carry over.
 */
#include "reportchartview.h"

#include "reportbarchartwidget.h"
#include "reportcharts.h"
#include "widgetnames.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

ReportBarChartWidget *namedChart(ReportBarChart chart, QWidget *parent, const QString &name)
{
    auto *widget = new ReportBarChartWidget(std::move(chart), parent);
    widget->setObjectName(name);
    return widget;
}

} // namespace

ReportChartView::ReportChartView(QWidget *parent)
    : QWidget(parent), 图表_教师总金额(namedChart(awards::blankTeacherChart(), this, u"图表_教师总金额"_s)),
      滚动条_教师图表(named<QScrollBar>(this, u"滚动条_教师图表"_s)),
      滚动区_等级图表(named<QScrollArea>(this, u"滚动区_等级图表"_s)),
      图表_等级金额(namedChart(awards::blankLevelChart(), nullptr, u"图表_等级金额"_s))
{
    滚动条_教师图表->setOrientation(Qt::Vertical);
    // There is nothing to scroll until sums arrive.
    滚动条_教师图表->setRange(0, 0);
    // setWidget makes the scroll area the levels chart's parent, which is why the chart was made
    // without one.
    滚动区_等级图表->setWidget(图表_等级金额);
    滚动区_等级图表->setWidgetResizable(true);
    滚动区_等级图表->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No narrower than the chart's title, which the chart would cut.
    滚动区_等级图表->setMinimumWidth(图表_等级金额->minimumWidth() +
                                     滚动区_等级图表->verticalScrollBar()->sizeHint().width() +
                                     2 * 滚动区_等级图表->frameWidth());
    // The filter catches resizes and wheel turns on the teachers' chart.
    图表_教师总金额->installEventFilter(this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *teachers = new QHBoxLayout;
    teachers->setSpacing(0);
    teachers->addWidget(图表_教师总金额);
    teachers->addWidget(滚动条_教师图表);
    layout->addLayout(teachers, 3);
    layout->addWidget(滚动区_等级图表, 2);
    connect(滚动条_教师图表, &QScrollBar::valueChanged, this, &ReportChartView::showTeachers);
}

void ReportChartView::showSums(const awards::ReportSums &sums)
{
    m_sums = sums;
    ReportBarChart teachers = 图表_教师总金额->chart();
    awards::scaleTeachers(teachers, sums);
    图表_教师总金额->setChart(std::move(teachers));
    图表_等级金额->setChart(awards::levelChart(sums));
    // A minimum height from its bar count makes the scroll area scroll a long list of levels
    // instead of squeezing it.
    图表_等级金额->setMinimumHeight(awards::chartHeight(awards::levelChartBars(sums)));
    {
        // Blocked so that the change does not redraw with the old window; fitTeachers redraws
        // once.
        const QSignalBlocker quiet(滚动条_教师图表);
        滚动条_教师图表->setValue(0); // a new report starts at its largest total
    }
    fitTeachers();
}

bool ReportChartView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == 图表_教师总金额 && event->type() == QEvent::Resize)
        fitTeachers();
    // The wheel over the bars scrolls them, as it would in a scroll area.
    if (watched == 图表_教师总金额 && event->type() == QEvent::Wheel)
        return QCoreApplication::sendEvent(滚动条_教师图表, event);
    return QWidget::eventFilter(watched, event);
}

void ReportChartView::fitTeachers()
{
    const qsizetype room = awards::barsInHeight(图表_教师总金额->height());
    {
        const QSignalBlocker quiet(滚动条_教师图表);
        // With 25 teachers and room for 9, the range is 0 to 16 and the last position shows
        // teachers 16 to 24; with fewer teachers than room, it is 0. Blocked because a clamped
        // value would otherwise redraw before the page step is set.
        滚动条_教师图表->setRange(0, int(std::max<qsizetype>(0, m_sums.teachers.size() - room)));
        滚动条_教师图表->setPageStep(int(room));
    }
    showTeachers();
}

void ReportChartView::showTeachers()
{
    const qsizetype room = awards::barsInHeight(图表_教师总金额->height());
    ReportBarChart teachers = 图表_教师总金额->chart();
    // The scroll bar's value is the first teacher shown.
    awards::showTeachers(teachers, m_sums, 滚动条_教师图表->value(), room);
    图表_教师总金额->setChart(std::move(teachers));
}
