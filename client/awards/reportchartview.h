#pragma once

#include "reportsums.h"

#include <QWidget>

class QScrollArea;
class QScrollBar;
class ReportBarChartWidget;

// The report's charts on screen: the teachers' totals as a chart the height of its view whose
// bars follow 滚动条_教师图表, so a long list scrolls without drawing every teacher; the levels
// beside.
class ReportChartView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportChartView)

public:
    explicit ReportChartView(QWidget *parent = nullptr);

    void showSums(const awards::ReportSums &sums);

    ReportBarChartWidget *const 图表_教师总金额;
    QScrollBar *const 滚动条_教师图表;
    QScrollArea *const 滚动区_等级图表;
    ReportBarChartWidget *const 图表_等级金额;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Fits the scroll range to the bars the view has room for, then shows them.
    void fitTeachers();
    void showTeachers();

    awards::ReportSums m_sums;
};
