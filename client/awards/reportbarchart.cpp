#include "reportbarchart.h"

#include "reportamount.h"
#include "reportfont.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QHorizontalBarSeries>
#include <QValueAxis>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype ValueLabelLimit = 40;

} // namespace

ReportBarChart::ReportBarChart(const QString &title, qreal labelPoints)
    : m_set(new QBarSet(u"金额(元)"_s)), m_series(new QHorizontalBarSeries), m_names(new QBarCategoryAxis),
      m_amounts(new QValueAxis)
{
    m_set->setLabelFont(cjkFont(labelPoints - 1));
    m_set->setLabelColor(Qt::black);
    m_series->append(m_set);
    m_series->setBarWidth(0.7);
    m_series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    m_series->setLabelsFormat(u"@value"_s);

    setTitle(title);
    setTitleFont(cjkFont(11));
    addSeries(m_series);
    legend()->hide();
    setAnimationOptions(QChart::NoAnimation);

    m_names->setLabelsFont(cjkFont(labelPoints));
    m_names->setTruncateLabels(false);
    addAxis(m_names, Qt::AlignLeft);
    m_series->attachAxis(m_names);
    m_amounts->setLabelFormat(u"%.0f"_s);
    m_amounts->setLabelsFont(cjkFont(labelPoints - 1));
    addAxis(m_amounts, Qt::AlignBottom);
    m_series->attachAxis(m_amounts);
    m_amounts->setRange(0, 1);
}

void ReportBarChart::setBars(const QStringList &labels, const QList<qint64> &fen, qint64 scaleFen)
{
    // Horizontal bars list their categories from the bottom up, so values go in reversed. All
    // values and all categories in one call each: a bar at a time signals and lays out per bar.
    QList<qreal> yuan;
    QStringList categories;
    yuan.reserve(fen.size());
    categories.reserve(labels.size());
    for (qsizetype at = labels.size() - 1; at >= 0; --at) {
        yuan.append(awards::fenToYuan(fen[at]));
        categories.append(labels[at].toHtmlEscaped()); // axis labels are drawn as rich text
    }
    // A value at every bar of a long list costs more than the rest of the chart; the table has them.
    m_series->setLabelsVisible(labels.size() <= ValueLabelLimit);
    if (m_set->count() > 0)
        m_set->remove(0, m_set->count());
    m_set->append(yuan);
    // New categories lay out every label again as rich text, the most of a refill; the levels of
    // one school rarely change between reports.
    if (m_names->categories() != categories)
        m_names->setCategories(categories);
    // Room on the right for the value written after the longest bar.
    m_amounts->setRange(0, std::max(1.0, awards::fenToYuan(scaleFen) * 1.15));
}
