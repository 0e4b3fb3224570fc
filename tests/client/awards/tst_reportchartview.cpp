#include "gbk.h"
#include "reportchartview.h"
#include "reportsums.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Teachers 教师001… with one award each, 教师001 the largest.
awards::ReportSums sums(int teachers)
{
    QList<QByteArray> fields;
    for (int t = 0; t < teachers; ++t) {
        for (const QString &value : {QString::number(t), u"教师%1"_s.arg(t + 1, 3, 10, QChar(u'0')), u"教研组长"_s,
                                     u"优质课"_s, u"校级奖"_s, QString::number(1000 - t), u"2017A"_s, u"王丽华"_s})
            fields.append(gbk::encode(value));
    }
    return awards::sumAwards(fields, {u"校级奖"_s});
}

// The names the teachers' chart shows, top bar first.
QStringList shownNames(const ReportChartView &view)
{
    const QList<QAbstractAxis *> axes = view.图表_教师总金额->chart()->axes(Qt::Vertical);
    QStringList names = axes.isEmpty() ? QStringList() : static_cast<QBarCategoryAxis *>(axes.first())->categories();
    std::reverse(names.begin(), names.end());
    return names;
}

QStringList teachers(int first, int last)
{
    QStringList names;
    for (int t = first; t <= last; ++t)
        names.append(u"教师%1"_s.arg(t, 3, 10, QChar(u'0')));
    return names;
}

} // namespace

class TestReportChartView final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void barsFollowTheScrollBar_data();
    void barsFollowTheScrollBar();
    void wheelOverTheBarsScrolls();
};

void TestReportChartView::barsFollowTheScrollBar_data()
{
    QTest::addColumn<int>("teachers");
    QTest::addColumn<int>("scrollTo");
    QTest::addColumn<int>("scrollMaximum");
    QTest::addColumn<QStringList>("shown");
    // The view has room for ten bars.
    QTest::newRow("fewer than fit") << 3 << 0 << 0 << teachers(1, 3);
    QTest::newRow("long list, top") << 100 << 0 << 90 << teachers(1, 10);
    QTest::newRow("long list, middle") << 100 << 45 << 90 << teachers(46, 55);
    QTest::newRow("long list, end") << 100 << 90 << 90 << teachers(91, 100);
    QTest::newRow("past the end") << 100 << 500 << 90 << teachers(91, 100);
}

void TestReportChartView::barsFollowTheScrollBar()
{
    QFETCH(int, teachers);
    QFETCH(int, scrollTo);
    QFETCH(int, scrollMaximum);
    QFETCH(QStringList, shown);
    ReportChartView view;
    view.resize(800, 410);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.图表_教师总金额->height(), 410);
    view.showSums(sums(teachers));
    view.滚动条_教师图表->setValue(scrollTo);
    QCOMPARE(view.滚动条_教师图表->maximum(), scrollMaximum);
    QCOMPARE(shownNames(view), shown);
    // A new report starts again at the top.
    view.showSums(sums(teachers));
    QCOMPARE(shownNames(view).first(), u"教师001"_s);
}

void TestReportChartView::wheelOverTheBarsScrolls()
{
    ReportChartView view;
    view.resize(800, 410);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.showSums(sums(100));
    QWidget *bars = view.图表_教师总金额->viewport();
    const QPointF at(bars->width() / 2, bars->height() / 2);
    QWheelEvent down(at, bars->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(bars, &down);
    const int first = view.滚动条_教师图表->value();
    QVERIFY(first > 0);
    QCOMPARE(shownNames(view), teachers(first + 1, first + 10));
}

QTEST_MAIN(TestReportChartView)
#include "tst_reportchartview.moc"
