#pragma once

#include <QChart>
#include <QList>
#include <QStringList>

class QBarCategoryAxis;
class QBarSet;
class QHorizontalBarSeries;
class QValueAxis;

// One horizontal bar series with its two axes, made once and refilled: building a chart's
// items, fonts and layout costs far more than replacing the values of its bars.
class ReportBarChart final : public QChart
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportBarChart)

public:
    ReportBarChart(const QString &title, qreal labelPoints);

    // Bars in the order given, the first at the top; the value axis reaches past scaleFen so the
    // bars of one list keep their lengths comparable when it shows only a part of them.
    void setBars(const QStringList &labels, const QList<qint64> &fen, qint64 scaleFen);

private:
    QBarSet *const m_set;
    QHorizontalBarSeries *const m_series;
    QBarCategoryAxis *const m_names;
    QValueAxis *const m_amounts;
};
