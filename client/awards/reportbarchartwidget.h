#pragma once

#include "reportbarchart.h"

#include <QWidget>

// A report chart on screen: the widget paints its chart over its whole rectangle and is never
// narrower than the chart's title.
class ReportBarChartWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportBarChartWidget)

public:
    ReportBarChartWidget(ReportBarChart chart, QWidget *parent = nullptr);

    const ReportBarChart &chart() const { return m_chart; }
    void setChart(ReportBarChart chart);
    // Where the chart is painted in the widget now.
    BarChartLayout chartLayout() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void keepTitleWhole();

    ReportBarChart m_chart;
};
