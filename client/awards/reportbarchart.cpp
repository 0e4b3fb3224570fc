#include "reportbarchart.h"

#include "reportamount.h"
#include "reportfont.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A value after every bar of a long list crowds it; the table has them.
constexpr qsizetype ValueLabelLimit = 40;
constexpr qreal LabelGap = 6;
// The column of names holds this many Chinese characters; a longer name is cut with "…" (the
// table holds it whole), so one long name cannot squeeze the bars away.
constexpr int NameCharacters = 12;
// Room after the longest bar for the value written there.
constexpr double ValueRoom = 1.15;

// Text items made as a list grows and hidden when it shrinks, so a refill only replaces texts.
void showTexts(QList<QGraphicsSimpleTextItem *> &items, qsizetype count, QGraphicsItem *parent, const QFont &font)
{
    while (items.size() < count) {
        auto *item = new QGraphicsSimpleTextItem(parent);
        item->setFont(font);
        item->setZValue(1); // above the bars and grid
        items.append(item);
    }
    for (qsizetype at = 0; at < items.size(); ++at)
        items[at]->setVisible(at < count);
}

} // namespace

ReportBarChart::ReportBarChart(const QString &title, qreal labelPoints)
    : m_set(new QBarSet(u"金额(元)"_s)), m_series(new QHorizontalBarSeries), m_categories(new QBarCategoryAxis),
      m_amounts(new QValueAxis), m_nameFont(cjkFont(labelPoints)), m_valueFont(cjkFont(labelPoints - 1)),
      m_nameRoom(QFontMetricsF(m_nameFont).horizontalAdvance(u'国') * NameCharacters)
{
    m_series->append(m_set);
    m_series->setBarWidth(0.7);

    setTitle(title);
    setTitleFont(cjkFont(11));
    addSeries(m_series);
    legend()->hide();
    setAnimationOptions(QChart::NoAnimation);

    m_categories->setLabelsVisible(false);
    addAxis(m_categories, Qt::AlignLeft);
    m_series->attachAxis(m_categories);
    m_amounts->setLabelsVisible(false);
    addAxis(m_amounts, Qt::AlignBottom);
    m_series->attachAxis(m_amounts);
    m_amounts->setRange(0, 1);
    m_amounts->setTickCount(awards::AmountSteps + 1);
    showTexts(m_ticks, awards::AmountSteps + 1, this, m_valueFont);
    // Room under the plot for the amounts at the ticks, and on the right for half of the last one,
    // written centred under the plot's edge (up to eight digits).
    const QFontMetricsF tickMetrics(m_valueFont);
    QMargins room = margins();
    room.setBottom(room.bottom() + int(std::ceil(tickMetrics.height())));
    room.setRight(std::max(room.right(), int(std::ceil(tickMetrics.horizontalAdvance(u"00000000"_s) / 2)) + 2));
    setMargins(room);
    connect(this, &QChart::plotAreaChanged, this, &ReportBarChart::placeLabels);
    scaleAmounts(0);
}

void ReportBarChart::setScale(qint64 largestFen, const QStringList &names)
{
    scaleAmounts(largestFen);
    const QFontMetricsF metrics(m_nameFont);
    qreal widest = 0;
    for (const QString &name : names)
        widest = std::max(widest, metrics.horizontalAdvance(name));
    widest = std::min(widest, m_nameRoom);
    QMargins room = margins();
    room.setLeft(int(std::ceil(widest + 2 * LabelGap)));
    setMargins(room);
    placeLabels();
}

void ReportBarChart::setBars(const QStringList &labels, const QList<qint64> &fen)
{
    m_fen = fen;
    // Horizontal bars list their categories from the bottom up, so values go in reversed. All
    // values and all categories in one call each: a bar at a time signals and lays out per bar.
    QList<qreal> parts;
    QStringList places;
    parts.reserve(fen.size());
    places.reserve(labels.size());
    for (qsizetype at = labels.size() - 1; at >= 0; --at) {
        parts.append(partOfTop(fen[at]));
        places.append(QString::number(at));
    }
    if (m_set->count() > 0)
        m_set->remove(0, m_set->count());
    m_set->append(parts);
    // The axis only counts the bars; their names are the text items.
    if (m_categories->categories() != places)
        m_categories->setCategories(places);

    showTexts(m_names, labels.size(), this, m_nameFont);
    showTexts(m_values, labels.size() <= ValueLabelLimit ? labels.size() : 0, this, m_valueFont);
    const QFontMetricsF metrics(m_nameFont);
    for (qsizetype at = 0; at < labels.size(); ++at)
        m_names[at]->setText(metrics.elidedText(labels[at], Qt::ElideRight, m_nameRoom));
    for (qsizetype at = 0; at < m_values.size() && m_values[at]->isVisible(); ++at)
        m_values[at]->setText(awards::fenText(fen[at]));
    placeLabels();
}

void ReportBarChart::scaleAmounts(qint64 largestFen)
{
    m_scale = awards::amountScale(awards::fenToYuan(largestFen) * ValueRoom);
    for (int tick = 0; tick <= awards::AmountSteps; ++tick)
        m_ticks[tick]->setText(awards::tickText(m_scale, tick));
}

qreal ReportBarChart::partOfTop(qint64 fen) const
{
    return awards::fenToYuan(fen) / m_scale.top();
}

// Each name right-aligned left of its bar's middle, each value just after the bar's end, each
// amount of the scale centred under its tick.
void ReportBarChart::placeLabels()
{
    const qsizetype bars = m_fen.size();
    const qreal left = plotArea().left() - LabelGap;
    for (qsizetype at = 0; at < bars; ++at) {
        const qreal slot = qreal(bars - 1 - at);
        const QPointF end = mapToPosition(QPointF(partOfTop(m_fen[at]), slot), m_series);
        QGraphicsSimpleTextItem *name = m_names[at];
        const QRectF nameBox = name->boundingRect();
        name->setPos(left - nameBox.width(), end.y() - nameBox.height() / 2);
        if (at < m_values.size() && m_values[at]->isVisible()) {
            QGraphicsSimpleTextItem *value = m_values[at];
            // A total below zero has no bar to follow; its value starts at zero.
            value->setPos(std::max(end.x(), plotArea().left()) + 4, end.y() - value->boundingRect().height() / 2);
        }
    }
    const QRectF plot = plotArea();
    for (int tick = 0; tick <= awards::AmountSteps; ++tick) {
        QGraphicsSimpleTextItem *text = m_ticks[tick];
        const qreal x = plot.left() + plot.width() * tick / awards::AmountSteps;
        text->setPos(x - text->boundingRect().width() / 2, plot.bottom() + 3);
    }
}
