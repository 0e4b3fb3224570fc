#include "reportchartview.h"

#include "reportbarchart.h"
#include "reportcharts.h"
#include "widgetnames.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int TitlePadding = 32; // the chart layout's own space beside the plot

// The title is cut to the plot's width, which the margins for the names narrow.
int titleRoom(const QChart &chart)
{
    const QMargins margins = chart.margins();
    return QFontMetrics(chart.titleFont()).horizontalAdvance(chart.title()) + margins.left() + margins.right() +
           TitlePadding;
}

} // namespace

ReportChartView::ReportChartView(QWidget *parent)
    : QWidget(parent), 图表_教师总金额(named<QChartView>(this, u"图表_教师总金额"_s)),
      滚动条_教师图表(named<QScrollBar>(this, u"滚动条_教师图表"_s)),
      滚动区_等级图表(named<QScrollArea>(this, u"滚动区_等级图表"_s)),
      图表_等级金额(named<QChartView>(nullptr, u"图表_等级金额"_s)), m_teachers(awards::newTeacherChart()),
      m_levels(awards::newLevelChart())
{
    // Without antialiasing: bars and grid lines are upright rectangles and lines, and smoothing
    // their edges doubles the cost of a refill. Text is smoothed either way.
    for (const auto &[view, chart] : {std::pair<QChartView *, QChart *>{图表_教师总金额, m_teachers},
                                      std::pair<QChartView *, QChart *>{图表_等级金额, m_levels}}) {
        // The view owns the chart it is given and leaves its blank first chart to us.
        QChart *blank = view->chart();
        view->setChart(chart);
        delete blank;
    }
    keepTitlesWhole();
    滚动条_教师图表->setOrientation(Qt::Vertical);
    滚动条_教师图表->setRange(0, 0);
    滚动区_等级图表->setWidget(图表_等级金额);
    滚动区_等级图表->setWidgetResizable(true);
    滚动区_等级图表->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    图表_教师总金额->installEventFilter(this);
    图表_教师总金额->viewport()->installEventFilter(this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *teachers = new QHBoxLayout;
    teachers->setSpacing(0);
    teachers->addWidget(图表_教师总金额);
    teachers->addWidget(滚动条_教师图表);
    layout->addLayout(teachers, 3);
    layout->addWidget(滚动区_等级图表, 2);
    connect(滚动条_教师图表, &QScrollBar::valueChanged, this, &ReportChartView::showTeachers);
}

void ReportChartView::showSums(const awards::ReportSums &sums)
{
    m_sums = sums;
    awards::scaleTeachers(*m_teachers, sums);
    awards::showLevels(*m_levels, sums);
    图表_等级金额->setMinimumHeight(awards::chartHeight(awards::levelChartBars(sums)));
    keepTitlesWhole();
    {
        const QSignalBlocker quiet(滚动条_教师图表);
        滚动条_教师图表->setValue(0); // a new report starts at its largest total
    }
    fitTeachers();
}

void ReportChartView::keepTitlesWhole()
{
    图表_教师总金额->setMinimumWidth(titleRoom(*m_teachers));
    图表_等级金额->setMinimumWidth(titleRoom(*m_levels));
    滚动区_等级图表->setMinimumWidth(图表_等级金额->minimumWidth() + 滚动区_等级图表->verticalScrollBar()->sizeHint().width() +
                                    2 * 滚动区_等级图表->frameWidth());
}

bool ReportChartView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == 图表_教师总金额 && event->type() == QEvent::Resize)
        fitTeachers();
    // The wheel over the bars scrolls them, as it would in a scroll area.
    if (watched == 图表_教师总金额->viewport() && event->type() == QEvent::Wheel)
        return QCoreApplication::sendEvent(滚动条_教师图表, event);
    return QWidget::eventFilter(watched, event);
}

void ReportChartView::fitTeachers()
{
    const qsizetype room = awards::barsInHeight(图表_教师总金额->height());
    {
        const QSignalBlocker quiet(滚动条_教师图表);
        滚动条_教师图表->setRange(0, int(std::max<qsizetype>(0, m_sums.teachers.size() - room)));
        滚动条_教师图表->setPageStep(int(room));
    }
    showTeachers();
}

void ReportChartView::showTeachers()
{
    const qsizetype room = awards::barsInHeight(图表_教师总金额->height());
    awards::showTeachers(*m_teachers, m_sums, 滚动条_教师图表->value(), room);
}
