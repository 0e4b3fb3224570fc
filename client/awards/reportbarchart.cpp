#include "reportbarchart.h"

#include "reportamount.h"
#include "reportfont.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A value after every bar of a long list crowds it; the table has them.
constexpr qsizetype ValueLabelLimit = 40;
constexpr qreal TitlePoints = 11;
constexpr qreal FrameInset = 6;   // around the white panel, so it stands out on a window
constexpr qreal Padding = 10;     // inside the panel
constexpr qreal TitleGap = 8;     // between the title and the plot
constexpr qreal LabelGap = 6;     // between a name and the plot
constexpr qreal ValueGap = 4;     // between a bar's end and its value
constexpr qreal TickGap = 3;      // between the plot and the amounts under it
constexpr qreal BarShare = 0.7;   // of a bar's slot, the rest a gap to the next
constexpr qreal CornerRadius = 5; // of the panel
// The column of names holds this many Chinese characters and at most this part of the chart's
// width; a longer name is cut with "…" (the table holds it whole), so one long name cannot
// squeeze the bars away.
constexpr int NameCharacters = 12;
constexpr qreal NameShare = 0.4;
// Room after the longest bar for the value written there.
constexpr double ValueRoom = 1.15;

const QColor BarColour(0x20, 0x9f, 0xdf);
const QColor GridColour(0xe2, 0xe2, 0xe2);
const QColor AxisColour(0xb4, 0xb4, 0xb4);
const QColor TitleColour(0x40, 0x40, 0x44);

// The box of `text` at `left`, as high as a line of `metrics`, centred on `middle`.
ChartText textAt(const QString &text, const QFontMetricsF &metrics, qreal left, qreal middle)
{
    return {text, QRectF(left, middle - metrics.height() / 2, metrics.horizontalAdvance(text), metrics.height())};
}

// Whole units: lines and bars land on whole pixels on screen instead of blurring across two.
QRectF snapped(qreal left, qreal top, qreal right, qreal bottom)
{
    return QRectF(QPointF(std::round(left), std::round(top)),
                  QPointF(std::round(std::max(left, right)), std::round(std::max(top, bottom))));
}

void drawTexts(QPainter &painter, const QList<ChartText> &texts)
{
    for (const ChartText &text : texts)
        painter.drawText(text.box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text.text);
}

} // namespace

ReportBarChart::ReportBarChart(const QString &title, qreal labelPoints)
    : m_title(title), m_titleFont(cjkFont(TitlePoints)), m_nameFont(cjkFont(labelPoints)),
      m_valueFont(cjkFont(labelPoints - 1))
{
    setScale(0, {});
}

void ReportBarChart::setScale(qint64 largestFen, const QStringList &names)
{
    m_scale = awards::amountScale(awards::fenToYuan(largestFen) * ValueRoom);
    // Measured once here rather than at every paint: the name widest on screen is the widest at
    // any resolution, where layout() measures it again.
    const QFontMetricsF metrics(m_nameFont);
    m_widestName.clear();
    qreal widest = 0;
    for (const QString &name : names) {
        if (const qreal width = metrics.horizontalAdvance(name); width > widest) {
            widest = width;
            m_widestName = name;
        }
    }
}

void ReportBarChart::setBars(const QStringList &labels, const QList<qint64> &fen)
{
    m_labels = labels;
    m_fen = fen;
}

qreal ReportBarChart::minimumWidth(const QPaintDevice *device) const
{
    return QFontMetricsF(m_titleFont, device).horizontalAdvance(m_title) + 2 * (FrameInset + Padding);
}

qreal ReportBarChart::partOfTop(qint64 fen) const
{
    return std::clamp(awards::fenToYuan(fen) / m_scale.top(), 0.0, 1.0);
}

BarChartLayout ReportBarChart::layout(const QRectF &area, const QPaintDevice *device) const
{
    const QFontMetricsF titleMetrics(m_titleFont, device);
    const QFontMetricsF nameMetrics(m_nameFont, device);
    const QFontMetricsF valueMetrics(m_valueFont, device);
    BarChartLayout layout;
    layout.frame = area.adjusted(FrameInset, FrameInset, -FrameInset, -FrameInset);
    const QRectF inner = layout.frame.adjusted(Padding, Padding, -Padding, -Padding);

    const QString title = titleMetrics.elidedText(m_title, Qt::ElideRight, inner.width());
    layout.title = textAt(title, titleMetrics, 0, inner.top() + titleMetrics.height() / 2);
    layout.title.box.moveLeft(inner.center().x() - layout.title.box.width() / 2);

    const qreal column =
        std::min({nameMetrics.horizontalAdvance(m_widestName), nameMetrics.horizontalAdvance(u'国') * NameCharacters,
                  std::max(0.0, inner.width() * NameShare)});
    // Half of the last amount under the axis, up to eight digits, is written past its right end.
    const qreal lastTickHalf = valueMetrics.horizontalAdvance(u"00000000"_s) / 2;
    layout.plot = snapped(inner.left() + column + LabelGap, layout.title.box.bottom() + TitleGap,
                          inner.right() - lastTickHalf, inner.bottom() - valueMetrics.height() - TickGap);
    const QRectF &plot = layout.plot;

    const qsizetype count = m_labels.size();
    const qreal slot = count > 0 ? plot.height() / qreal(count) : 0;
    for (qsizetype at = 0; at < count; ++at) {
        const qreal middle = plot.top() + slot * (qreal(at) + 0.5);
        const qreal end = plot.left() + plot.width() * partOfTop(m_fen.value(at));
        layout.bars.append(snapped(plot.left(), middle - slot * BarShare / 2, end, middle + slot * BarShare / 2));
        const QString name = nameMetrics.elidedText(m_labels[at], Qt::ElideRight, column);
        const qreal nameWidth = nameMetrics.horizontalAdvance(name);
        layout.names.append(textAt(name, nameMetrics, plot.left() - LabelGap - nameWidth, middle));
        // A total below zero has no bar to follow; its value starts at zero.
        if (count <= ValueLabelLimit)
            layout.values.append(textAt(awards::fenText(m_fen.value(at)), valueMetrics, end + ValueGap, middle));
    }
    for (int tick = 0; tick <= awards::AmountSteps; ++tick) {
        const qreal x = plot.left() + plot.width() * tick / awards::AmountSteps;
        ChartText text = textAt(awards::tickText(m_scale, tick), valueMetrics, 0, 0);
        text.box.moveTopLeft(QPointF(x - text.box.width() / 2, plot.bottom() + TickGap));
        layout.ticks.append(text);
    }
    return layout;
}

void ReportBarChart::paint(QPainter &painter, const QRectF &area) const
{
    const BarChartLayout layout = this->layout(area, painter.device());
    const QRectF &plot = layout.plot;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(layout.frame, CornerRadius, CornerRadius);

    // Upright lines and rectangles on whole pixels: sharp without smoothing, and cheaper.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Three quarters of a point: one pixel on a common screen, a fine printed line.
    const qreal line = 0.75 * painter.device()->logicalDpiY() / 72;
    painter.setPen(QPen(GridColour, line));
    for (int tick = 1; tick <= awards::AmountSteps; ++tick) {
        const qreal x = plot.left() + plot.width() * tick / awards::AmountSteps;
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    // The grid between the bars, as on squared paper.
    for (qsizetype at = 0; at < layout.bars.size(); ++at) {
        const qreal y = plot.top() + plot.height() * qreal(at) / qreal(layout.bars.size());
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(BarColour);
    for (const QRectF &bar : layout.bars)
        painter.drawRect(bar);
    painter.setPen(QPen(AxisColour, line));
    painter.drawLine(plot.topLeft(), plot.bottomLeft());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());

    painter.setPen(TitleColour);
    painter.setFont(m_titleFont);
    drawTexts(painter, {layout.title});
    painter.setPen(Qt::black);
    painter.setFont(m_nameFont);
    drawTexts(painter, layout.names);
    painter.setFont(m_valueFont);
    drawTexts(painter, layout.values);
    drawTexts(painter, layout.ticks);
    painter.restore();
}
