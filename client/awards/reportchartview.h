#pragma once

#include "reportsums.h"

#include <QWidget>

class QChartView;
class QScrollArea;

// The report's charts on screen: the teachers' totals in a scrolling column, the levels beside.
class ReportChartView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportChartView)

public:
    explicit ReportChartView(QWidget *parent = nullptr);

    void showSums(const awards::ReportSums &sums);

    QScrollArea *const 滚动区_教师图表;
    QChartView *const 图表_教师总金额;
    QScrollArea *const 滚动区_等级图表;
    QChartView *const 图表_等级金额;
};
