/*
 * Tests the report chart view, which shows each teacher's award total as a bar with a scroll bar
 * beside the chart. The sums helper builds GBK-encoded award rows of eight fields and passes them
 * to awards::sumAwards, and showSums puts the result in the view. The tests read the chart
 * widget's chartLayout() to check which teachers show for a scroll position or a wheel turn, where
 * names and values sit beside their bars, and which amounts are written under the axis. Layout
 * texts are first sorted by their top edge, so the checks do not depend on the order the layout
 * lists them in. Every test sizes the view to 800×410, which gives the chart room for ten bars.
 */
#include "gbk.h"
#include "reportbarchartwidget.h"
#include "reportchartview.h"
#include "reportsums.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Teachers 教师001… with one award each, 教师001 the largest at 1000 yuan; the one named
// `last` instead of 教师NNN, when given, is the smallest, at `lastAmount` when given.
awards::ReportSums sums(int teachers, const QString &last = QString(), const QString &lastAmount = QString())
{
    QList<QByteArray> fields;
    for (int t = 0; t < teachers; ++t) {
        const bool isLast = t == teachers - 1;
        // Names are zero-padded to three digits (教师001), the same form teachers() builds, so the
        // two can be compared.
        const QString name = isLast && !last.isEmpty() ? last : u"教师%1"_s.arg(t + 1, 3, 10, QChar(u'0'));
        // Amounts fall from 1000 by one per teacher, so teacher 1 has the largest total and each
        // later teacher a smaller one.
        const QString amount = isLast && !lastAmount.isEmpty() ? lastAmount : QString::number(1000 - t);
        // Eight fields per award, in the order of the workbook's columns: id, name, post, award,
        // level, amount, year and the user who entered it.
        for (const QString &value :
             {QString::number(t), name, u"教研组长"_s, u"优质课"_s, u"校级奖"_s, amount, u"2017A"_s, u"王丽华"_s})
            fields.append(gbk::encode(value));
    }
    // Every row uses 校级奖 as its level, and that is the one level passed in.
    return awards::sumAwards(fields, {u"校级奖"_s});
}

// Texts as they read down the chart, whatever order the layout lists them in.
QList<ChartText> topFirst(QList<ChartText> texts)
{
    // Sorted by the top of each box, so the first entry belongs to the top bar.
    std::sort(texts.begin(), texts.end(), [](const ChartText &a, const ChartText &b) { return a.box.y() < b.box.y(); });
    return texts;
}

// The names the teachers' chart shows, top bar first.
QStringList shownNames(const ReportChartView &view)
{
    QStringList names;
    for (const ChartText &name : topFirst(view.图表_教师总金额->chartLayout().names))
        names.append(name.text);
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
    void labelsBesideTheirBars_data();
    void labelsBesideTheirBars();
    void amountsUnderTheAxis_data();
    void amountsUnderTheAxis();
};

void TestReportChartView::barsFollowTheScrollBar_data()
{
    QTest::addColumn<int>("teachers");
    QTest::addColumn<int>("scrollTo");
    QTest::addColumn<int>("scrollMaximum");
    QTest::addColumn<QStringList>("shown");
    // The view has room for ten bars.
    QTest::newRow("fewer than fit") << 3 << 0 << 0 << teachers(1, 3);
    // With 100 teachers and ten visible, the maximum is 90; the value is the index of the top bar,
    // so 45 shows teachers 46 to 55.
    QTest::newRow("long list, top") << 100 << 0 << 90 << teachers(1, 10);
    QTest::newRow("long list, middle") << 100 << 45 << 90 << teachers(46, 55);
    QTest::newRow("long list, end") << 100 << 90 << 90 << teachers(91, 100);
    // QScrollBar clamps a value past its maximum, so 500 shows the last ten teachers as 90 does.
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
    // The chart must get the view's full 410 height for the ten-bar room the data rows assume.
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
    QWidget *bars = view.图表_教师总金额;
    const QPointF at(bars->width() / 2, bars->height() / 2);
    // An angle delta of -120 is one wheel notch scrolling down, sent straight to the chart widget
    // rather than the scroll bar.
    QWheelEvent down(at, bars->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(bars, &down);
    const int first = view.滚动条_教师图表->value();
    QVERIFY(first > 0);
    // Whatever the step per notch, the ten names shown start just after the scroll value.
    QCOMPARE(shownNames(view), teachers(first + 1, first + 10));
}

void TestReportChartView::labelsBesideTheirBars_data()
{
    QTest::addColumn<int>("teachers");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("lastAmount");  // empty: 1000 less its place
    QTest::addColumn<QString>("lastShownAs"); // a pattern
    QTest::addColumn<QStringList>("values");
    const QStringList three{u"1000"_s, u"999"_s, u"998"_s};
    QTest::newRow("short names") << 3 << QString() << QString() << u"教师003"_s << three;
    QTest::newRow("a long name") << 3 << u"欧阳司马诸葛长孙上官慕容"_s << QString() << u"欧阳司马诸葛长孙上官慕容"_s
                                 << three;
    // 200 characters must be cut to at least 8 and end in ….
    QTest::newRow("a name too long for the column is cut")
        << 3 << QString(200, u'长') << QString() << u"长{8,}…"_s << three;
    QTest::newRow("markup in a name is text") << 3 << u"<b>王</b>&amp;"_s << QString() << u"<b>王</b>&amp;"_s << three;
    // -20.5 yuan makes the last teacher's total the smallest, written with two decimals as -20.50.
    QTest::newRow("a total below zero") << 3 << u"王冲"_s << u"-20.5"_s << u"王冲"_s
                                        << QStringList{u"1000"_s, u"999"_s, u"-20.50"_s};
    QStringList lastTen;
    // At the end of a 100-teacher list the last ten totals are 910 down to 901, the last of them
    // 欧阳司马's.
    for (int yuan = 910; yuan > 900; --yuan)
        lastTen.append(QString::number(yuan));
    QTest::newRow("a long list at its end") << 100 << u"欧阳司马"_s << QString() << u"欧阳司马"_s << lastTen;
}

// Every name fits left of the bars, cut when too long for the column, and sits level with its
// bar's value, written in the plot (a total below zero too); a longer bar writes its value
// further right.
void TestReportChartView::labelsBesideTheirBars()
{
    QFETCH(int, teachers);
    QFETCH(QString, last);
    QFETCH(QString, lastAmount);
    QFETCH(QString, lastShownAs);
    QFETCH(QStringList, values);
    ReportChartView view;
    view.resize(800, 410);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.showSums(sums(teachers, last, lastAmount));
    // Scrolled to the end, so the last teacher, whose name is checked, is among the bars shown.
    view.滚动条_教师图表->setValue(view.滚动条_教师图表->maximum());
    BarChartLayout texts = view.图表_教师总金额->chartLayout();
    texts.names = topFirst(texts.names);
    texts.values = topFirst(texts.values);
    const QString lastName = texts.names.last().text;
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(lastShownAs)).match(lastName).hasMatch(),
             qPrintable(lastName));
    // The column of names leaves more than half the widget's width to the plot.
    QVERIFY(texts.plot.width() > view.图表_教师总金额->width() / 2);
    for (const ChartText &name : texts.names)
        QVERIFY2(name.box.left() >= 0, qPrintable(name.text));
    QStringList shownValues;
    for (const ChartText &value : texts.values)
        shownValues.append(value.text);
    QCOMPARE(shownValues, values);
    for (qsizetype at = 0; at < texts.values.size(); ++at) {
        // Exact equality: a value and its name share their bar's vertical centre.
        QCOMPARE(texts.values[at].box.center().y(), texts.names[at].box.center().y());
        // Values stay inside the plot, the one below zero included.
        QVERIFY(texts.values[at].box.left() > texts.plot.left());
        // Totals fall down the list, so each value starts no further right than the one above it.
        if (at > 0)
            QVERIFY(texts.values[at].box.left() <= texts.values[at - 1].box.left());
    }
}

void TestReportChartView::amountsUnderTheAxis_data()
{
    QTest::addColumn<QString>("amount"); // of the one award, the largest total
    QTest::addColumn<QStringList>("ticks");
    QTest::newRow("whole") << u"1000"_s << QStringList{u"0"_s, u"300"_s, u"600"_s, u"900"_s, u"1200"_s};
    QTest::newRow("with fen") << u"15620.5"_s << QStringList{u"0"_s, u"5000"_s, u"10000"_s, u"15000"_s, u"20000"_s};
    QTest::newRow("under a yuan") << u"0.3"_s << QStringList{u"0"_s, u"0.25"_s, u"0.5"_s, u"0.75"_s, u"1"_s};
}

// The amounts written under the axis sit under its grid lines, and the bar reaches as far along
// them as its amount: its value starts just after the point that amount has on the scale.
void TestReportChartView::amountsUnderTheAxis()
{
    QFETCH(QString, amount);
    QFETCH(QStringList, ticks);
    QList<QByteArray> fields;
    for (const QString &value :
         {u"1"_s, u"教师001"_s, u"教研组长"_s, u"优质课"_s, u"校级奖"_s, amount, u"2017A"_s, u"王丽华"_s})
        fields.append(gbk::encode(value));
    ReportChartView view;
    view.resize(800, 410);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.showSums(awards::sumAwards(fields, {u"校级奖"_s}));
    const BarChartLayout texts = view.图表_教师总金额->chartLayout();
    const QRectF plot = texts.plot;
    QStringList written;
    for (qsizetype tick = 0; tick < texts.ticks.size(); ++tick) {
        written.append(texts.ticks[tick].text);
        // Grid lines split the plot into ticks − 1 equal steps; with five ticks these are
        // quarters.
        const qreal gridLine = plot.left() + plot.width() * qreal(tick) / qreal(texts.ticks.size() - 1);
        QVERIFY(qAbs(texts.ticks[tick].box.center().x() - gridLine) < 1);
    }
    QCOMPARE(written, ticks);
    QCOMPARE(texts.values.size(), 1);
    // For 15620.5 with the scale top at 20000, the bar ends 0.781 of the plot width from its left
    // edge.
    const qreal barEnd = plot.left() + plot.width() * amount.toDouble() / ticks.last().toDouble();
    // The value text starts 4 units past the bar's end; the message shows both positions when the
    // check fails.
    QVERIFY2(qAbs(texts.values.first().box.left() - 4 - barEnd) < 1,
             qPrintable(u"value at %1, bar end at %2"_s.arg(texts.values.first().box.left()).arg(barEnd)));
}

QTEST_MAIN(TestReportChartView)
#include "tst_reportchartview.moc"
