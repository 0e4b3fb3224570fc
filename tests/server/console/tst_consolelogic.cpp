/*
 * Runs the console logic with no window in three groups of cases. rosterGridRows turns
 * tab-separated text into rows of RosterGridColumns cells, skipping a header line. LogModel holds
 * appended lines and inserts them in batches, keeping only the newest rows. startProgramArguments
 * builds a command line from optional settings. Each data function feeds rows to its slot through
 * QTest columns, and QTEST checks the result against the expected column. The log cases need
 * either a running event loop (QTRY_COMPARE) or an explicit flush() before added lines show up as
 * rows.
 */
#include "logmodel.h"
#include "rostergrid.h"
#include "startwatch.h"

#include <QDir>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_ConsoleLogic : public QObject
{
    Q_OBJECT

private slots:
    void rosterGrid_data();
    void rosterGrid();
    void logAppendsInBatchesInOrder();
    void logKeepsTheNewest_data();
    void logKeepsTheNewest();
    void startProgramArguments_data();
    void startProgramArguments();
};

namespace {

// Joins count cells named c<first> through c<first+count-1> with tabs, so cells(0, 3) gives
// "c0\tc1\tc2" and a count of 0 gives an empty string.
QString cells(int first, int count)
{
    QStringList list;
    for (int i = first; i < first + count; ++i)
        list << u"c%1"_s.arg(i);
    return list.join(u'\t');
}

// Splits the joined text back apart, so the expected row matches what the parser reads from the
// same text cell for cell.
QStringList rowOf(int first)
{
    return cells(first, RosterGridColumns).split(u'\t');
}

// Header cells are numbered from 100 so none can pass for a data cell c0..; no expected row
// contains them, which shows the first line is dropped.
const QString Header = cells(100, RosterGridColumns);

} // namespace

void tst_ConsoleLogic::rosterGrid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("rows");

    // These expected rows equal the single lines cells(0, 8) and cells(8, 8) only while
    // RosterGridColumns is 8.
    const QList<QStringList> twoRows{rowOf(0), rowOf(8)};
    QTest::newRow("sixteen cells in two lines")
        << Header + u"\r\n"_s + cells(0, 8) + u"\r\n"_s + cells(8, 8) << twoRows;
    QTest::newRow("line end after the last row")
        << Header + u"\r\n"_s + cells(0, 8) + u"\r\n"_s + cells(8, 8) + u"\r\n"_s << twoRows;
    QTest::newRow("lines ended by LF alone")
        << Header + u"\n"_s + cells(0, 8) + u"\n"_s + cells(8, 8) + u"\n"_s << twoRows;
    QTest::newRow("empty last cell kept")
        << Header + u"\r\n"_s + cells(0, 7) + u"\t\r\n"_s << QList<QStringList>{cells(0, 7).split(u'\t') << QString()};
    // Thirteen cells after the header give one whole row, and the five left over are dropped.
    QTest::newRow("cells beyond whole rows left out")
        << Header + u"\r\n"_s + cells(0, 8) + u"\r\n"_s + cells(8, 5) << QList<QStringList>{rowOf(0)};
    QTest::newRow("fewer than eight after the header") << Header + u"\r\n"_s + cells(0, 7) << QList<QStringList>{};
    QTest::newRow("header only") << Header + u"\r\n"_s << QList<QStringList>{};
    // Neither the header nor any data line here has RosterGridColumns cells, and no row at all is
    // expected.
    QTest::newRow("three-column sample") << u"姓名\t职务\t年度\r\n张三\t校长\t2017\r\n李四\t教导\t2017\r\n"
                                            u"王五\t教师\t2017\r\n赵六\t教师\t2017"_s
                                         << QList<QStringList>{};
    // A null text yields an empty list rather than failing.
    QTest::newRow("empty text") << QString() << QList<QStringList>{};
}

void tst_ConsoleLogic::rosterGrid()
{
    QFETCH(QString, text);
    QTEST(rosterGridRows(text), "rows");
}

void tst_ConsoleLogic::logAppendsInBatchesInOrder()
{
    LogModel model;
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"日志"_s);
    // Counts rowsInserted emissions, to prove that the 5000 appends arrive in a single insertion.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    for (int i = 0; i < 5000; ++i)
        model.appendLine(u"line %1"_s.arg(i));
    // appendLine only buffers: while control stays in this loop, none of the lines is in the model
    // yet.
    QCOMPARE(model.rowCount(), 0);
    QTRY_COMPARE(model.rowCount(), 5000);
    QCOMPARE(inserted.size(), 1); // one insertion for the whole burst
    QCOMPARE(model.index(0, 0).data().toString(), u"line 0"_s);
    QCOMPARE(model.index(4999, 0).data().toString(), u"line 4999"_s);

    model.appendLine(u"later"_s);
    // flush() moves buffered lines into the model at once, without waiting for the event loop.
    model.flush();
    QCOMPARE(model.rowCount(), 5001);
    QCOMPARE(model.index(5000, 0).data().toString(), u"later"_s);
}

void tst_ConsoleLogic::logKeepsTheNewest_data()
{
    QTest::addColumn<QList<int>>("bursts"); // lines appended between two insertions
    QTest::addColumn<int>("rows");

    QTest::newRow("under the limit") << QList<int>{9999} << 9999;
    QTest::newRow("exactly the limit") << QList<int>{10000} << 10000;
    QTest::newRow("one burst over the limit") << QList<int>{25000} << 10000;
    QTest::newRow("bursts that together pass it") << QList<int>{6000, 6000, 3} << 10000;
}

void tst_ConsoleLogic::logKeepsTheNewest()
{
    QFETCH(QList<int>, bursts);
    QFETCH(int, rows);
    LogModel model;
    int total = 0;
    for (const int burst : bursts) {
        for (int i = 0; i < burst; ++i)
            model.appendLine(u"line %1"_s.arg(total++));
        // Flushing after each burst makes every burst a separate insertion, so the limit must also
        // hold across insertions, not only within one.
        model.flush();
    }
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(model.index(0, 0).data().toString(), u"line %1"_s.arg(total - rows));
    QCOMPARE(model.index(rows - 1, 0).data().toString(), u"line %1"_s.arg(total - 1));
}

void tst_ConsoleLogic::startProgramArguments_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("listen");
    QTest::addColumn<bool>("headless");
    QTest::addColumn<QStringList>("arguments");

    // Empty strings and false add no arguments at all.
    QTest::newRow("defaults") << QString() << QString() << QString() << false << QStringList();
    QTest::newRow("headless") << QString() << QString() << QString() << true << QStringList{u"--headless"_s};
    // The order is fixed: --root and its value come before --port, and --headless comes last, as
    // the relative root row also shows.
    QTest::newRow("absolute root and port") << u"/srv/school"_s << u"7001"_s << QString() << false
                                            << QStringList{u"--root"_s, u"/srv/school"_s, u"--port"_s, u"7001"_s};
    QTest::newRow("listen address") << QString() << QString() << u"127.0.0.1"_s << false
                                    << QStringList{u"--listen"_s, u"127.0.0.1"_s};
    // The start program runs in its own directory, so a relative run directory is fixed first.
    QTest::newRow("relative root") << u"run"_s << QString() << QString() << true
                                   << QStringList{u"--root"_s, QDir::current().absoluteFilePath(u"run"_s),
                                                  u"--headless"_s};
}

void tst_ConsoleLogic::startProgramArguments()
{
    QFETCH(QString, root);
    QFETCH(QString, port);
    QFETCH(QString, listen);
    QFETCH(bool, headless);
    // The leading :: calls the free function rather than this slot of the same name.
    QTEST(::startProgramArguments(root, port, listen, headless), "arguments");
}

QTEST_GUILESS_MAIN(tst_ConsoleLogic)
#include "tst_consolelogic.moc"
