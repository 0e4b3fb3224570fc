#pragma once

#include "reportscale.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QStringList>

class QPaintDevice;
class QPainter;

// A text of a chart and the box it is written in.
struct ChartText
{
    QString text;
    QRectF box;
};

// Where a chart puts everything in the rectangle it is given.
struct BarChartLayout
{
    QRectF frame; // the white panel
    ChartText title;
    QRectF plot;
    QList<QRectF> bars;      // top first; an empty rectangle for a total of zero or below
    QList<ChartText> names;  // left of the plot, level with their bars
    QList<ChartText> values; // just after the bars' ends; none for a long list
    QList<ChartText> ticks;  // the amounts under the plot, left first
};

// A horizontal bar chart of amounts painted on any QPainter: the screen and the PDF draw the
// same chart the same way. The bars are named on the left, their values follow their ends, and
// the amounts axis runs from 0 in four round steps.
//
// Lengths are in the painter's units: pixels on screen, points on a PDF written at 72 dots an
// inch. Fonts are measured for the device painted on, so text keeps its place at any resolution.
class ReportBarChart
{
public:
    ReportBarChart(const QString &title, qreal labelPoints);

    // The amounts axis reaches past largestFen and the column of names fits the widest of names
    // (up to a limit past which names are cut), so the bars of one list stay where they are and
    // keep comparable lengths while it shows only a part of them.
    void setScale(qint64 largestFen, const QStringList &names);
    // Bars in the order given, the first at the top.
    void setBars(const QStringList &labels, const QList<qint64> &fen);

    const QString &title() const { return m_title; }
    // The width that shows the title whole; `device` measures the fonts, the screen when null.
    qreal minimumWidth(const QPaintDevice *device = nullptr) const;
    BarChartLayout layout(const QRectF &area, const QPaintDevice *device = nullptr) const;
    void paint(QPainter &painter, const QRectF &area) const;

private:
    qreal partOfTop(qint64 fen) const;

    QString m_title;
    QFont m_titleFont;
    QFont m_nameFont;
    QFont m_valueFont;
    awards::AmountScale m_scale;
    QString m_widestName; // of those given to setScale(), which the column of names fits
    QStringList m_labels;
    QList<qint64> m_fen;
};
