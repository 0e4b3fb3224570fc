#pragma once

#include "reportscale.h"

#include <QChart>
#include <QList>
#include <QStringList>

class QBarCategoryAxis;
class QBarSet;
class QGraphicsSimpleTextItem;
class QHorizontalBarSeries;
class QValueAxis;

// One horizontal bar series with its two axes, made once and refilled: building a chart's
// items, fonts and layout costs far more than replacing the values of its bars.
//
// Every text around the bars (names, values, the amounts under the axis) is a plain text item of
// this chart. The axes only place the bars and grid lines: their own labels are laid out as rich
// text on every change, which cost more than everything else in a refill. For the same reason the
// amounts axis always runs from 0 to 1 and the bars are given as parts of the scale's top, so a
// new scale changes texts and bar lengths but not the axis.
class ReportBarChart final : public QChart
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportBarChart)

public:
    ReportBarChart(const QString &title, qreal labelPoints);

    // The amounts axis reaches past largestFen and the column of names fits the widest of names
    // (up to a limit past which names are cut), so the bars of one list stay where they are and
    // keep comparable lengths while it shows only a part of them.
    void setScale(qint64 largestFen, const QStringList &names);
    // Bars in the order given, the first at the top.
    void setBars(const QStringList &labels, const QList<qint64> &fen);

private:
    void scaleAmounts(qint64 largestFen);
    void placeLabels();
    qreal partOfTop(qint64 fen) const;

    QBarSet *const m_set;
    QHorizontalBarSeries *const m_series;
    QBarCategoryAxis *const m_categories;
    QValueAxis *const m_amounts;
    const QFont m_nameFont;
    const QFont m_valueFont;
    const qreal m_nameRoom;
    awards::AmountScale m_scale;
    QList<QGraphicsSimpleTextItem *> m_names;
    QList<QGraphicsSimpleTextItem *> m_values;
    QList<QGraphicsSimpleTextItem *> m_ticks;
    QList<qint64> m_fen;
};
