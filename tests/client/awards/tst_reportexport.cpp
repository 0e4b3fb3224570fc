/*
 * Checks the awards report exports, the workbook and the A4 PDF, by what a reader of the written
 * file would see. Each test builds GBK-encoded award fields, eight per award, sums them with
 * awards::sumAwards, and writes into a temporary folder with writeReportWorkbook or
 * writeReportPdf. It then reads the file back through outside tools: python3 with openpyxl or
 * zipfile for the workbook, and pdfinfo and pdftotext for the PDF. All those reads go through run,
 * whose empty result on failure makes the comparison after it fail.
 */
#include "gbk.h"
#include "reportpdf.h"
#include "reportsums.h"
#include "reporttablemodel.h"
#include "reportworkbook.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Teachers 教师001… with 1 to 3 awards each; amounts with fen so the formats show.
awards::ReportSums sampleSums(int teachers)
{
    // Eight fields per award, in the order of the inner list. The first is the field count before
    // the award, so the third award starts with "16".
    QList<QByteArray> fields;
    for (int t = 0; t < teachers; ++t) {
        // Teacher t gets t % 3 + 1 awards. For example, t = 29 (教师030) gets three.
        for (int award = 0; award <= t % 3; ++award) {
            // Even award indexes take 市级一等奖 and odd ones 区级二等奖, so three awards split 2 and 1, the
            // "3|2|1" that workbookReadsBack expects.
            const QString level = award % 2 ? u"区级二等奖"_s : u"市级一等奖"_s;
            for (const QString &value :
                 {QString::number(fields.size()), u"教师%1"_s.arg(t + 1, 3, 10, QChar(u'0')), u"教研组长"_s,
                  u"优质课"_s, level, u"%1.5"_s.arg(100 + t), u"2017A"_s, u"王丽华"_s})
                fields.append(gbk::encode(value));
        }
    }
    // The level list gives the level columns in its order. pdfPages expects the text of the third
    // list on the table's last page and in the charts.
    return awards::sumAwards(fields, {u"市级一等奖"_s, u"区级二等奖"_s}, {u"没有奖"_s});
}

// Runs a tool and returns its standard output; fails the test when it does not finish cleanly.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A timeout after 60 s, a crash or a nonzero exit all log standard error and return an empty
    // array. The caller's check then fails, with the warning printed above it.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput();
}

// When the figures were read.
const QDateTime Made(QDate(2018, 1, 20), QTime(8, 5));

// Reads the workbook back with openpyxl and prints what a spreadsheet user would see.
const QString ReadBack = QStringLiteral(TAVRELO_TEST_DATA "/readreportworkbook.py");

} // namespace

class TestReportExport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workbookReadsBack();
    void workbookOfAnEmptyPeriod();
    void pdfPages();
    void pdfPrintsLongTextsWhole_data();
    void pdfPrintsLongTextsWhole();
    void nothingLeftBehindWhenTheFolderIsGone();
    void unreadableAmountsAreNoted();
};

void TestReportExport::workbookReadsBack()
{
    QTemporaryDir directory;
    const QString path = directory.filePath(u"汇总.xlsx"_s);
    // The amount of teacher t is 100 + t + 0.5, so 教师030's three awards give 3 × 129.5 = 388.5.
    const awards::WorkbookResult result =
        awards::writeReportWorkbook(path, sampleSums(30), u"2017A　2017学年第一学期"_s, Made);
    QVERIFY2(result.written, qPrintable(result.reason));
    // No file named path plus ".part" may be left beside the finished workbook.
    QVERIFY(!QFile::exists(path + u".part"_s));
    // Empty lines are dropped, so a failed run gives an empty list and the comparison shows every
    // expected line as missing.
    const QStringList lines =
        QString::fromUtf8(run(u"/usr/bin/python3"_s, {ReadBack, path})).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines, (QStringList{
                        u"sheets 奖励汇总|图表"_s,
                        u"frozen A2"_s,
                        u"header 姓名|职务|奖励数|市级一等奖|区级二等奖|总金额(元)"_s,
                        // 教师030 has three awards of 129.5: the largest total, first.
                        u"first 教师030|教研组长|3|2|1|388.5"_s,
                        u"types str|str|int|int|int|float"_s,
                        u"totals 合计|None|=SUM(C2:C32)|=SUM(D2:D32)|=SUM(E2:E32)|=SUM(F2:F32)"_s,
                        // When the figures were read, on the sheet and on paper.
                        u"under None|统计时间：2018年1月20日 8:05"_s,
                        u"page header 2017A　2017学年第一学期 | 统计时间：2018年1月20日 8:05"_s,
                        u"widths 12.7109375 14.7109375"_s,
                        u"levels 奖励等级|市级一等奖|区级二等奖"_s,
                        u"charts xl/charts/chart1.xml|xl/charts/chart2.xml"_s,
                        u"bar True True"_s,
                        // Largest on top, bars growing to the right from names on the left.
                        u"axes categories maxMin values minMax"_s,
                        u"print 奖励汇总 landscape 9 True 1 0"_s,
                        u"print 图表 landscape 9 True 1 0"_s,
                    }));
}

void TestReportExport::workbookOfAnEmptyPeriod()
{
    QTemporaryDir directory;
    const QString path = directory.filePath(u"空.xlsx"_s);
    // No fields, one level, an empty title and a default QDateTime. The writer must still produce
    // a file.
    const awards::WorkbookResult result =
        awards::writeReportWorkbook(path, awards::sumAwards({}, {u"一等奖"_s}), {}, {});
    QVERIFY2(result.written, qPrintable(result.reason));
    const QString totals = u"import openpyxl, sys\nprint('|'.join(str(c.value) for c in "
                           "openpyxl.load_workbook(sys.argv[1])['奖励汇总'][2]))"_s;
    // Row 2 is the totals row straight under the header. Its count, its one level and its total
    // are each written as "=0", because there is nothing to sum.
    QCOMPARE(run(u"/usr/bin/python3"_s, {u"-c"_s, totals, path}).trimmed(), "合计|None|=0|=0|=0"_ba);
    // Only the levels get a chart: a teachers' chart would show the totals row as a teacher.
    const QString charts = u"import sys, zipfile\nbook = zipfile.ZipFile(sys.argv[1])\n"
                           "for name in sorted(n for n in book.namelist() if n.startswith('xl/charts/')):\n"
                           "    print(name, '奖励汇总' in book.read(name).decode())"_s;
    // Exactly one chart part exists, and it refers to no range of 奖励汇总.
    QCOMPARE(run(u"/usr/bin/python3"_s, {u"-c"_s, charts, path}).trimmed(), "xl/charts/chart1.xml False"_ba);
}

void TestReportExport::pdfPages()
{
    QTemporaryDir directory;
    const QString path = directory.filePath(u"汇总.pdf"_s);
    ReportTableModel table;
    table.setSums(sampleSums(100));
    // Both outputs are checked: pdfinfo reports the page count, and pdftotext -f/-l reads single
    // pages.
    const awards::PdfResult result = awards::writeReportPdf(path, table, {u"2017"_s, u"第一学期（2017A）"_s, Made});
    QVERIFY2(result.written, qPrintable(result.reason));
    QVERIFY(!QFile::exists(path + u".part"_s));

    const QString info = QString::fromUtf8(run(u"pdfinfo"_s, {path}));
    // 595 x 842 points is A4 portrait.
    QVERIFY2(info.contains(QRegularExpression(u"Page size: +595 x 842 pts \\(A4\\)"_s)), qPrintable(info));
    // 102 table rows take three pages at 40 rows a page; the level chart and the bars of 101
    // teachers, readable at 25 a page, five more.
    QVERIFY2(info.contains(QRegularExpression(u"Pages: +8\\n"_s)), qPrintable(info));

    const QString first = QString::fromUtf8(run(u"pdftotext"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, path, u"-"_s}));
    // On paper, amounts carry two decimals (388.50), while the workbook keeps 388.5.
    for (const QString &text : {u"学年：2017"_s, u"学期：第一学期（2017A）"_s, u"统计时间：2018年1月20日 8:05"_s,
                                u"总金额(元)"_s, u"教师030"_s, u"388.50"_s})
        QVERIFY2(first.contains(text), qPrintable(text + u" not in:\n"_s + first));
    // The third page holds the end of the table: the totals row and the 制表人 line, as well as the
    // 没有奖 text.
    const QString third = QString::fromUtf8(run(u"pdftotext"_s, {u"-f"_s, u"3"_s, u"-l"_s, u"3"_s, path, u"-"_s}));
    for (const QString &text : {u"学年：2017"_s, u"合计"_s, u"制表人"_s, u"没有奖"_s})
        QVERIFY2(third.contains(text), qPrintable(text + u" not in:\n"_s + third));
    // Pages 4 to 8 are read together, so a chart text passes on whichever of those pages it lands.
    const QString charts = QString::fromUtf8(run(u"pdftotext"_s, {u"-f"_s, u"4"_s, u"-l"_s, u"8"_s, path, u"-"_s}));
    for (const QString &text :
         {u"各奖励等级的金额（元）"_s, u"每位教师的奖励总金额（元）"_s, u"教师001"_s, u"教师100"_s, u"没有奖"_s})
        QVERIFY2(charts.contains(text), qPrintable(text + u" not in:\n"_s + charts));
}

void TestReportExport::pdfPrintsLongTextsWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("post");
    QTest::addColumn<QStringList>("levels"); // the award is of the last
    const QStringList two{u"市级一等奖"_s, u"区级二等奖"_s};
    QTest::newRow("long name") << u"欧阳娜娜迪丽热巴古力娜扎尔"_s << u"教师"_s << two;
    QTest::newRow("long post") << u"张三"_s << u"教导处副主任兼语文教研组长兼年级组长"_s << two;
    // Eight levels make eight level columns, so each is narrow and 国家级教学成果一等奖 has to wrap.
    QTest::newRow("long level in a narrow column")
        << u"张三"_s << u"教师"_s
        << QStringList{u"市级一等奖"_s, u"区级二等奖"_s, u"校级"_s, u"县级"_s,
                       u"省级"_s,       u"国家级"_s,     u"其他"_s, u"国家级教学成果一等奖"_s};
}

// A text wider than its column takes more lines and its row grows: nothing is cut or printed
// over the next row.
void TestReportExport::pdfPrintsLongTextsWhole()
{
    QFETCH(QString, name);
    QFETCH(QString, post);
    QFETCH(QStringList, levels);
    QList<QByteArray> fields;
    // The row under test gets the last level and 300. Two more teachers with the first level at
    // 200 and 100 give it neighbouring rows to print over.
    for (const QStringList &award : {QStringList{name, post, levels.last(), u"300"_s},
                                     QStringList{u"李四"_s, u"教师"_s, levels.first(), u"200"_s},
                                     QStringList{u"王五"_s, u"教师"_s, levels.first(), u"100"_s}}) {
        // The first field is the same "1" for all three awards.
        for (const QString &value : {u"1"_s, award[0], award[1], u"优质课"_s, award[2], award[3], u"2017A"_s, u"王丽华"_s})
            fields.append(gbk::encode(value));
    }
    ReportTableModel table;
    table.setSums(awards::sumAwards(fields, levels));
    QTemporaryDir directory;
    const QString path = directory.filePath(u"汇总.pdf"_s);
    QVERIFY(awards::writeReportPdf(path, table, {u"2017"_s, u"第一学期（2017A）"_s, Made}).written);

    // -raw keeps the content-stream order. Removing all whitespace next joins a text wrapped over
    // several lines, so it can be found whole.
    QString text = QString::fromUtf8(run(u"pdftotext"_s, {u"-raw"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, path, u"-"_s}));
    text.remove(QRegularExpression(u"\\s"_s));
    for (const QString &whole : QStringList{name, post} + levels)
        QVERIFY2(text.contains(whole), qPrintable(whole + u" not in:\n"_s + text));

    // -bbox prints one <word> element per word, with its box in points. The regular expression
    // below reads those.
    const QString boxes = QString::fromUtf8(run(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, path, u"-"_s}));
    static const QRegularExpression word(
        u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"_s);
    QList<std::pair<QRectF, QString>> words;
    for (const QRegularExpressionMatch &match : word.globalMatch(boxes)) {
        const QRectF box(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                         QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()));
        // Each box is shrunk by 0.5 on every side, so words whose boxes only touch at a shared
        // edge do not count as overlapping.
        words.append({box.adjusted(0.5, 0.5, -0.5, -0.5), match.captured(5)});
    }
    // More than 20 words are required, so an empty or unmatched output cannot pass the overlap
    // check with no pairs to compare.
    QVERIFY(words.size() > 20);
    // Each pair of words is compared once. Any intersection fails and names both words.
    for (qsizetype a = 0; a < words.size(); ++a) {
        for (qsizetype b = a + 1; b < words.size(); ++b)
            QVERIFY2(!words[a].first.intersects(words[b].first), qPrintable(words[a].second + u" over "_s + words[b].second));
    }
}

void TestReportExport::nothingLeftBehindWhenTheFolderIsGone()
{
    QTemporaryDir directory;
    // The subfolder is never created.
    const QString missing = directory.filePath(u"没有这个文件夹"_s);
    ReportTableModel table;
    table.setSums(sampleSums(3));
    // The PDF is passed empty options; only the missing folder should make it fail.
    QVERIFY(!awards::writeReportPdf(missing + u"/汇总.pdf"_s, table, {}).written);
    QVERIFY(!awards::writeReportWorkbook(missing + u"/汇总.xlsx"_s, table.sums(), {}, {}).written);
    // Neither writer creates the missing folder on its way to failing.
    QVERIFY(!QDir(missing).exists());
}

// The screen's "按 0 计" reaches the paper that is signed and the workbook.
void TestReportExport::unreadableAmountsAreNoted()
{
    QList<QByteArray> fields;
    // Three awards of one teacher. "一百" and the empty string are not numbers, so the note counts
    // 2, and only the 80 is summed.
    for (const QString &amount : {u"一百"_s, u"80"_s, QString()}) {
        for (const QString &value : {u"1"_s, u"张三"_s, u"教师"_s, u"优质课"_s, u"市级一等奖"_s, amount, u"2017A"_s,
                                     u"王丽华"_s})
            fields.append(gbk::encode(value));
    }
    ReportTableModel table;
    table.setSums(awards::sumAwards(fields, {u"市级一等奖"_s}));
    const QString note = u"注：其中 2 个奖项的金额不是数字，按 0 计。"_s;
    QTemporaryDir directory;

    const QString book = directory.filePath(u"汇总.xlsx"_s);
    QVERIFY(awards::writeReportWorkbook(book, table.sums(), u"2017A"_s, Made).written);
    // A3 is the totals row, under the header and the single teacher row. A6 holds the note.
    const QString cells = u"import openpyxl, sys\nsheet = openpyxl.load_workbook(sys.argv[1])['奖励汇总']\n"
                          "print(sheet['A3'].value, sheet['A6'].value, sep='|')"_s;
    QCOMPARE(QString::fromUtf8(run(u"/usr/bin/python3"_s, {u"-c"_s, cells, book}).trimmed()), u"合计|"_s + note);

    const QString pdf = directory.filePath(u"汇总.pdf"_s);
    QVERIFY(awards::writeReportPdf(pdf, table, {u"2017"_s, u"第一学期（2017A）"_s, Made}).written);
    const QString text = QString::fromUtf8(run(u"pdftotext"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf, u"-"_s}));
    // pdftotext may break lines elsewhere on the page, but the note has to come out on one line,
    // as written.
    QVERIFY2(text.contains(note), qPrintable(text));
}

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
