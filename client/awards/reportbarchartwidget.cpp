/*
 * Shows a ReportBarChart as a widget: each chart it takes sets the minimum width to its title, and
 * paintEvent lays the chart out over the whole rectangle, measured for this widget.
 */
#include "reportbarchartwidget.h"

#include "reportcharts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

ReportBarChartWidget::ReportBarChartWidget(ReportBarChart chart, QWidget *parent)
    : QWidget(parent), m_chart(std::move(chart))
{
    keepTitleWhole();
}

void ReportBarChartWidget::setChart(ReportBarChart chart)
{
    m_chart = std::move(chart);
    keepTitleWhole();
    update();
}

BarChartLayout ReportBarChartWidget::chartLayout() const
{
    return m_chart.layout(rect(), this);
}

// Room for a readable part of a list before it scrolls.
QSize ReportBarChartWidget::sizeHint() const
{
    constexpr int ReadableBars = 10;
    // With ten bars that is 10 × 30 + 110 = 410 pixels high, unless the minimum is more.
    return {minimumWidth(), std::max(minimumHeight(), awards::chartHeight(ReadableBars))};
}

void ReportBarChartWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_chart.paint(painter, rect());
}

void ReportBarChartWidget::keepTitleWhole()
{
    // Rounded up, so a fraction of a pixel never cuts the title's last character.
    setMinimumWidth(int(std::ceil(m_chart.minimumWidth(this))));
}
