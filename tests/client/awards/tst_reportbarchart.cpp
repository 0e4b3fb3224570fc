/*
 * Tests ReportBarChart's layout and painting without a window. chartOf builds a chart scaled to
 * the largest amount, and layout() places names, bars, tick texts and value texts inside a given
 * rectangle; the tests compare those rectangles with each other. Amounts go in as fen, a hundredth
 * of a yuan (100000 fen is written as 1000), and ticks and values come out in yuan. The paint test
 * draws onto an image and checks pixel colours at points taken from the layout of the same area.
 */
#include "reportbarchart.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A chart of these bars on its own scale, as the level chart is made.
ReportBarChart chartOf(const QStringList &names, const QList<qint64> &fen)
{
    ReportBarChart chart(u"各奖励等级的金额（元）"_s, 9);
    // An empty list gets a scale of 0, since max_element on an empty range cannot be dereferenced.
    chart.setScale(fen.isEmpty() ? 0 : *std::max_element(fen.begin(), fen.end()), names);
    chart.setBars(names, fen);
    return chart;
}

QStringList namesFor(qsizetype count)
{
    QStringList names;
    // Names 教师0, 教师1 and so on; the scale tests only need one distinct name per bar.
    for (qsizetype at = 0; at < count; ++at)
        names.append(u"教师%1"_s.arg(at));
    return names;
}

} // namespace

class TestReportBarChart final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesBesideTheirBars_data();
    void namesBesideTheirBars();
    void barsOnTheScale_data();
    void barsOnTheScale();
    void paintsTheBarsItLaysOut();
};

void TestReportBarChart::namesBesideTheirBars_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("width");
    // Each shownAs entry is a regular expression matched against the whole shown name, so a cut
    // name is checked by a range of lengths followed by the ellipsis.
    QTest::addColumn<QStringList>("shownAs"); // patterns
    QTest::newRow("short names whole") << QStringList{u"张三"_s, u"李四"_s} << 600 << QStringList{u"张三"_s, u"李四"_s};
    QTest::newRow("twelve characters whole")
        << QStringList{u"欧阳司马诸葛长孙上官慕容"_s} << 600 << QStringList{u"欧阳司马诸葛长孙上官慕容"_s};
    // Forty characters at width 800 must be cut to 8 to 11 characters plus …, while the
    // twelve-character name stays whole at 600 and keeps only 1 to 4 characters after 欧阳 at 240.
    QTest::newRow("longer cut to the column")
        << QStringList{u"张三"_s, QString(40, u'长')} << 800 << QStringList{u"张三"_s, u"长{8,11}…"_s};
    QTest::newRow("narrow chart cuts sooner")
        << QStringList{u"欧阳司马诸葛长孙上官慕容"_s} << 240 << QStringList{u"欧阳.{1,4}…"_s};
    QTest::newRow("markup is text") << QStringList{u"<b>王</b>&amp;"_s} << 600 << QStringList{u"<b>王</b>&amp;"_s};
}

// Each name, whole or cut, ends just left of the plot level with its bar, inside the chart; the
// column of names leaves the bars at least half of the chart.
void TestReportBarChart::namesBesideTheirBars()
{
    QFETCH(QStringList, names);
    QFETCH(int, width);
    QFETCH(QStringList, shownAs);
    QList<qint64> fen;
    // Amounts fall by 100 fen per name, so every bar gets its own length and the largest is the
    // first.
    for (qsizetype at = 0; at < names.size(); ++at)
        fen.append(100000 - at * 100);
    const BarChartLayout layout = chartOf(names, fen).layout(QRectF(0, 0, width, 300));
    QCOMPARE(layout.names.size(), shownAs.size());
    // The column of names takes at most half the frame width.
    QVERIFY(layout.plot.left() - layout.frame.left() <= layout.frame.width() / 2);
    for (qsizetype at = 0; at < shownAs.size(); ++at) {
        const ChartText &name = layout.names[at];
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(shownAs[at])).match(name.text).hasMatch(),
                 qPrintable(name.text));
        QVERIFY2(name.box.left() >= layout.frame.left(), qPrintable(name.text));
        // The name ends within 10 units left of the plot's left edge and never reaches into it.
        QVERIFY(name.box.right() < layout.plot.left() && name.box.right() > layout.plot.left() - 10);
        QVERIFY(qAbs(name.box.center().y() - layout.bars[at].center().y()) <= 1);
    }
}

void TestReportBarChart::barsOnTheScale_data()
{
    QTest::addColumn<QList<qint64>>("fen");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QStringList>("values");
    // With no bars the scale still runs from 0 to 1 in quarters.
    QTest::newRow("no bars") << QList<qint64>{} << QStringList{u"0"_s, u"0.25"_s, u"0.5"_s, u"0.75"_s, u"1"_s}
                             << QStringList{};
    // The largest amount, 100000 fen, is 1000 yuan; the ticks run to 1200 in steps of 300, so the
    // top tick lies above the longest bar.
    QTest::newRow("whole yuan") << QList<qint64>{100000, 50000}
                                << QStringList{u"0"_s, u"300"_s, u"600"_s, u"900"_s, u"1200"_s}
                                << QStringList{u"1000"_s, u"500"_s};
    // 1562050 fen is 15620.50 yuan: a value with fen is written with two decimals, a whole yuan
    // amount with none.
    QTest::newRow("with fen") << QList<qint64>{1562050}
                              << QStringList{u"0"_s, u"5000"_s, u"10000"_s, u"15000"_s, u"20000"_s}
                              << QStringList{u"15620.50"_s};
    QTest::newRow("under a yuan") << QList<qint64>{30} << QStringList{u"0"_s, u"0.25"_s, u"0.5"_s, u"0.75"_s, u"1"_s}
                                  << QStringList{u"0.30"_s};
    // The negative amount is still written, as -20.50, but its bar has no width, as the max(0, …)
    // check below expects.
    QTest::newRow("zero and below") << QList<qint64>{100000, 0, -2050}
                                    << QStringList{u"0"_s, u"300"_s, u"600"_s, u"900"_s, u"1200"_s}
                                    << QStringList{u"1000"_s, u"0"_s, u"-20.50"_s};
    // 41 bars of 100 fen (1 yuan) each: the ticks step by 0.3 up to 1.2 and no value texts are
    // laid out.
    QTest::newRow("too many bars for values")
        << QList<qint64>(41, 100) << QStringList{u"0"_s, u"0.3"_s, u"0.6"_s, u"0.9"_s, u"1.2"_s} << QStringList{};
}

// The amounts under the plot sit at equal steps from its left to its right edge; a bar reaches
// as far as its amount on that scale (none below zero) and its value starts just after it.
void TestReportBarChart::barsOnTheScale()
{
    QFETCH(QList<qint64>, fen);
    QFETCH(QStringList, ticks);
    QFETCH(QStringList, values);
    const BarChartLayout layout = chartOf(namesFor(fen.size()), fen).layout(QRectF(0, 0, 700, 1200));
    const QRectF plot = layout.plot;
    QStringList written;
    for (qsizetype tick = 0; tick < layout.ticks.size(); ++tick) {
        written.append(layout.ticks[tick].text);
        // Five ticks at quarters of the plot width: tick t is centred at left + width·t/4, give or
        // take one unit, and sits below the plot.
        QVERIFY(qAbs(layout.ticks[tick].box.center().x() - (plot.left() + plot.width() * qreal(tick) / 4)) < 1);
        QVERIFY(layout.ticks[tick].box.top() >= plot.bottom());
    }
    QCOMPARE(written, ticks);
    QCOMPARE(layout.bars.size(), fen.size());
    // The last tick is the top of the scale in yuan, so a bar's width is plot width × amount /
    // top; for 100000 fen on a 1200 scale that is 1000/1200 of the plot.
    const double top = ticks.last().toDouble();
    for (qsizetype at = 0; at < fen.size(); ++at) {
        const QRectF &bar = layout.bars[at];
        QCOMPARE(bar.left(), plot.left());
        QVERIFY(qAbs(bar.width() - plot.width() * std::max(0.0, fen[at] / 100.0) / top) <= 1);
        QVERIFY(bar.top() >= plot.top() && bar.bottom() <= plot.bottom());
        if (at > 0)
            QVERIFY(bar.top() > layout.bars[at - 1].bottom()); // in order, the first at the top
    }
    QStringList shownValues;
    for (qsizetype at = 0; at < layout.values.size(); ++at) {
        shownValues.append(layout.values[at].text);
        // Each value starts 4 units right of its bar's end and shares its bar's vertical centre.
        QVERIFY(qAbs(layout.values[at].box.left() - 4 - layout.bars[at].right()) <= 1);
        QVERIFY(qAbs(layout.values[at].box.center().y() - layout.bars[at].center().y()) <= 1);
    }
    QCOMPARE(shownValues, values);
}

// What is painted is what was laid out: bar colour inside each bar, none past the shorter one.
void TestReportBarChart::paintsTheBarsItLaysOut()
{
    const ReportBarChart chart = chartOf({u"张三"_s, u"李四"_s}, {100000, 50000});
    // A gray background tells pixels the chart left alone from the white it paints inside its
    // panel.
    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const QRectF area(0, 0, 600, 300);
    {
        QPainter painter(&image);
        chart.paint(painter, area);
    }
    // The layout is taken for the same area and image the chart was painted on, so its rectangles
    // locate the painted bars.
    const BarChartLayout layout = chart.layout(area, &image);
    const QColor bar(0x20, 0x9f, 0xdf);
    const QRectF longer = layout.bars[0];
    const QRectF shorter = layout.bars[1];
    QCOMPARE(image.pixelColor(longer.center().toPoint()), bar);
    QCOMPARE(image.pixelColor(QPointF(longer.right() - 2, longer.center().y()).toPoint()), bar);
    QCOMPARE(image.pixelColor(QPointF(shorter.right() - 2, shorter.center().y()).toPoint()), bar);
    // Three quarters of the way from the shorter bar's end to the longer one's, on the shorter
    // bar's row, the pixel must be background, not bar colour.
    const QPointF pastShorter(shorter.right() + (longer.right() - shorter.right()) * 0.75, shorter.center().y());
    QCOMPARE(image.pixelColor(pastShorter.toPoint()), QColor(Qt::white));
    // Just below and to the right of the longer bar's end is background too.
    QCOMPARE(image.pixelColor(QPointF(longer.right() + 2, longer.bottom() + 2).toPoint()),
             QColor(Qt::white));
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::gray)); // outside the panel
}

QTEST_MAIN(TestReportBarChart)
#include "tst_reportbarchart.moc"
