#pragma once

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
// The names beside the bars and the values after them are plain text items of this chart, not
// the axis and series labels: those are laid out as rich text, which cost more than everything
// else in a refill.
class ReportBarChart final : public QChart
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportBarChart)

public:
    ReportBarChart(const QString &title, qreal labelPoints);

    // The value axis reaches past largestFen and the column of names fits the widest of names (up
    // to a limit past which names are cut), so the bars of one list stay where they are and keep
    // comparable lengths while it shows only a part of them.
    void setScale(qint64 largestFen, const QStringList &names);
    // Bars in the order given, the first at the top.
    void setBars(const QStringList &labels, const QList<qint64> &fen);

private:
    void placeLabels();

    QBarSet *const m_set;
    QHorizontalBarSeries *const m_series;
    QBarCategoryAxis *const m_categories;
    QValueAxis *const m_amounts;
    const QFont m_nameFont;
    const QFont m_valueFont;
    const qreal m_nameRoom;
    QList<QGraphicsSimpleTextItem *> m_names;
    QList<QGraphicsSimpleTextItem *> m_values;
    QList<qint64> m_fen;
};
