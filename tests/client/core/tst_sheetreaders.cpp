/*
 * Tests sheets::readSheet, which takes a file path and returns a SheetRead holding an error text,
 * the non-empty rows as lists of cell strings, and the spreadsheet's own number for each kept row.
 * Fixtures are made at run time: workbooks written by libxlsxwriter, the shipped template filled
 * through a Python script, CSV bytes in UTF-8 or GBK, and damaged or foreign files. They are
 * written into a temporary folder that init replaces before each test function. Each refused case
 * expects one exact message and no rows, and the row-limit cases accept 5000 data rows and refuse
 * more.
 */
#include "fopenname.h"
#include "gbk.h"
#include "rostersheet.h"
#include "sheetreader.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

// Reading the first sheet of the files a school hands the import: workbooks made by other
// programs, CSV files in either encoding, and the files that must be refused.
class TestSheetReaders final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void xlsxWrittenByLibxlsxwriter_data();
    void xlsxWrittenByLibxlsxwriter();
    void templateFilledByXlwt();
    void csvInEitherEncoding_data();
    void csvInEitherEncoding();
    void refusedFiles_data();
    void refusedFiles();
    void rowLimit_data();
    void rowLimit();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QString m_folder;
    // Held through a pointer so that init can destroy the previous folder together with its files
    // and create a new one; m_folder caches its path for building file names.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

const QStringList Header{u"姓名"_s, u"职务"_s, u"学科组"_s, u"兼任"_s, u"年度"_s, u"录入者"_s, u"权限"_s, u"密码"_s};

// Gives the whole file, or an empty array when it cannot be opened; fixture builders use the empty
// array to report failure.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An .xlsx of one cell, written by libxlsxwriter.
QByteArray smallWorkbook()
{
    // The workbook lives in a folder of its own that is removed on return, after its bytes have
    // already been read into memory.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"small.xlsx"_s);
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    worksheet_write_string(workbook_add_worksheet(book, nullptr), 0, 0, "姓名", nullptr);
    return workbook_close(book) == LXW_NO_ERROR ? fileBytes(path) : QByteArray();
}

// A zip of one part that is not a workbook's, made by Python's zipfile.
QByteArray zipWithoutWorkbook()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"other.zip"_s);
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s,
                                         u"import sys, zipfile\n"
                                         "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                         "    z.writestr('readme.txt', 'hello')\n"_s,
                                         path});
    // Waits at most 30 seconds; a timeout or a non-zero exit code gives an empty array instead of
    // the zip's bytes.
    return python.waitForFinished(30000) && python.exitCode() == 0 ? fileBytes(path) : QByteArray();
}

} // namespace

void TestSheetReaders::init()
{
    // QTest calls init before each test function, so every test writes into an empty folder.
    // Resetting the unique_ptr deletes the previous folder.
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = m_dir->path();
}

QString TestSheetReaders::write(const QString &name, const QByteArray &bytes)
{
    // An open or short-write failure returns an empty path rather than the path of a partial file.
    const QString path = m_folder + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void TestSheetReaders::xlsxWrittenByLibxlsxwriter_data()
{
    QTest::addColumn<bool>("inlineStrings");
    QTest::newRow("shared strings") << false;
    QTest::newRow("inline strings (constant memory)") << true;
}

// Text, numbers, gaps and a second sheet that is not read.
void TestSheetReaders::xlsxWrittenByLibxlsxwriter()
{
    QFETCH(bool, inlineStrings);
    const QString path = m_folder + u"/名单.xlsx"_s;
    // constant_memory makes libxlsxwriter store strings inline in the sheet instead of in the
    // shared-strings part, so both storage forms are read.
    lxw_workbook_options options{};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    lxw_workbook *book = workbook_new_opt(fopenName(path).constData(), &options);
    QVERIFY(book);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "教师名单");
    lxw_worksheet *other = workbook_add_worksheet(book, "其他");
    // Row 0 gets the eight header names, one per column, converted to UTF-8 as the library's C API
    // takes them.
    for (lxw_col_t column = 0; column < Header.size(); ++column)
        worksheet_write_string(sheet, 0, column, Header[column].toUtf8().constData(), nullptr);
    worksheet_write_string(sheet, 1, 0, "张三", nullptr);
    worksheet_write_string(sheet, 1, 1, "教导处主任", nullptr);
    // The number 2017 is expected back as the text "2017" with no decimal part, and 1.5 as "1.5".
    // Skipped columns come back as empty strings, and a row is not padded after its last cell.
    worksheet_write_number(sheet, 1, 4, 2017, nullptr);
    // Characters that the XML in an .xlsx must escape are expected back exactly as written.
    worksheet_write_string(sheet, 1, 7, "张三 & <李>", nullptr);
    worksheet_write_number(sheet, 3, 0, 1.5, nullptr); // row 3 follows an empty row
    // Only the first sheet is read, so this cell must not appear in the rows.
    worksheet_write_string(other, 0, 0, "不读", nullptr);
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);

    const sheets::SheetRead read = sheets::readSheet(path);
    QCOMPARE(read.error, QString());
    QCOMPARE(
        read.rows,
        (sheets::Rows{Header, {u"张三"_s, u"教导处主任"_s, {}, {}, u"2017"_s, {}, {}, u"张三 & <李>"_s}, {u"1.5"_s}}));
    QCOMPARE(read.rowNumbers, (QList<qint64>{1, 2, 4})); // as the spreadsheet numbers them
}

// The template the client writes out, filled in by another program in the old format.
void TestSheetReaders::templateFilledByXlwt()
{
#if defined(Q_OS_WIN)
    // The fill script runs through /usr/bin/python3, which is not present on Windows.
    QSKIP("the workbook is filled by Python's xlwt on the build machine");
#endif
    const QString path = m_folder + u"/filled.xls"_s;
    QProcess filler;
    // The script receives the shipped template and the output path, and reads the rows to append
    // from standard input, one per line, with tab-separated cells.
    filler.start(u"/usr/bin/python3"_s, {QStringLiteral(TAVRELO_TEST_DATA "/fill_roster_template.py"),
                                         QStringLiteral(TAVRELO_RESOURCES "/打开的模板文件.xls"), path});
    QVERIFY(filler.waitForStarted());
    // Three input lines: a full row, a row made only of tabs, and a short row of three cells with
    // an empty middle cell.
    filler.write(u"王五\t非职务教师\t数学组\t班主任\t2018\t录入者姓名\t有\t王五\n"
                 u"\t\t\t\t\t\t\t\n"
                 u"赵六\t\t语文组\n"_s.toUtf8());
    filler.closeWriteChannel();
    QVERIFY(filler.waitForFinished(30000));
    // Any text on standard error, such as a Python traceback, fails the test before the read is
    // attempted.
    QCOMPARE(filler.readAllStandardError(), QByteArray());

    const sheets::SheetRead read = sheets::readSheet(path);
    QCOMPARE(read.error, QString());
    QCOMPARE(
        read.rows,
        (sheets::Rows{
            Header,
            {u"姓名一"_s, u"非职务教师"_s, u"综合组"_s, u"无"_s, u"2017A"_s, u"录入者姓名"_s, u"无"_s, u"姓名一"_s},
            {u"姓名一"_s, u"教导处主任"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"录入者姓名"_s, u"无"_s, u"姓名一"_s},
            {u"王五"_s, u"非职务教师"_s, u"数学组"_s, u"班主任"_s, u"2018"_s, u"录入者姓名"_s, u"有"_s, u"王五"_s},
            {u"赵六"_s, {}, u"语文组"_s}}));
    // The template's two sample rows keep numbers 2 and 3; the all-blank row 5 is dropped, while
    // the numbering still counts it, so 赵六 is 6.
    QCOMPARE(read.rowNumbers, (QList<qint64>{1, 2, 3, 4, 6}));
}

void TestSheetReaders::csvInEitherEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // One text covers a quoted comma, doubled quotes inside a quoted cell, CRLF endings, an empty
    // line and an empty middle cell. The expected numbers 1, 2, 4 show that the empty line is
    // counted but not kept.
    const QString text = u"姓名,职务,学科组\r\n\"张,三\",\"教导处\"\"主任\"\"\",语文组\r\n\r\n李四,,数学组"_s;
    QTest::newRow("UTF-8") << text.toUtf8();
    // The UTF-8 byte order mark must be stripped so that the first cell reads 姓名 exactly.
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF" + text.toUtf8());
    QTest::newRow("GBK") << gbk::encode(text);
    // The copy is needed because replace changes its string in place and text is const.
    QTest::newRow("GBK, bare line feeds") << gbk::encode(QString(text).replace(u"\r\n"_s, u"\n"_s));
    // The same content with tab separators, expected to split exactly like the comma version.
    QTest::newRow("tabs")
        << u"姓名\t职务\t学科组\r\n\"张,三\"\t\"教导处\"\"主任\"\"\"\t语文组\r\n\r\n李四\t\t数学组"_s.toUtf8();
}

void TestSheetReaders::csvInEitherEncoding()
{
    QFETCH(QByteArray, bytes);
    const sheets::SheetRead read = sheets::readSheet(write(u"名单.csv"_s, bytes));
    QCOMPARE(read.error, QString());
    QCOMPARE(read.rows, (sheets::Rows{{u"姓名"_s, u"职务"_s, u"学科组"_s},
                                      {u"张,三"_s, u"教导处\"主任\""_s, u"语文组"_s},
                                      {u"李四"_s, {}, u"数学组"_s}}));
    QCOMPARE(read.rowNumbers, (QList<qint64>{1, 2, 4}));
}

void TestSheetReaders::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    // Eight signature bytes followed by zeros, 512 bytes in all. Under an .xlsx name these bytes
    // get the password message, and under an .xls name the damaged message, so the name's
    // extension changes how the bytes are judged.
    const QByteArray compound = QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0');
    // The shipped template, read once here so that the "cut .xls" row can keep only its first
    // half.
    const QByteArray workbook = fileBytes(QStringLiteral(TAVRELO_RESOURCES "/打开的模板文件.xls"));
    // Contents that do not match the format named by the extension get a message naming that
    // format; an unknown extension gets the list of accepted types.
    QTest::newRow("text named .xlsx") << u"a.xlsx"_s << QByteArray("姓名,职务\n") << u"文件不是 .xlsx 工作簿"_s;
    QTest::newRow("picture named .xls") << u"a.xls"_s << QByteArray("\x89PNG\r\n\x1a\n1234")
                                        << u"文件不是 .xls 工作簿"_s;
    QTest::newRow("other type") << u"a.pdf"_s << QByteArray("%PDF-1.4")
                                << u"文件不是工作簿：请选择 .xlsx、.xls 或 .csv 文件"_s;
    // The protected .xls fixture is a real file kept with the test data.
    QTest::newRow("protected .xlsx") << u"a.xlsx"_s << compound << u"工作簿设有密码，请在表格程序中取消密码后再导入"_s;
    // Saved with a password to open by a spreadsheet program (tests/data/protect_workbook.py).
    QTest::newRow("protected .xls") << u"a.xls"_s
                                    << fileBytes(QStringLiteral(TAVRELO_TEST_DATA "/protected_roster.xls"))
                                    << u"工作簿设有密码，请在表格程序中取消密码后再导入"_s;
    const QByteArray xlsx = smallWorkbook();
    QVERIFY(!xlsx.isEmpty());
    // Dropping the last 100 bytes removes the end of the zip archive, so the file counts as
    // damaged rather than as a zip without a workbook.
    QTest::newRow("cut .xlsx") << u"a.xlsx"_s << xlsx.left(xlsx.size() - 100) << u"工作簿已损坏，无法读取"_s;
    QTest::newRow("zip without a workbook")
        << u"a.xlsx"_s << zipWithoutWorkbook() << u"工作簿缺少必需的部分，无法读取"_s;
    QTest::newRow("cut .xls") << u"a.xls"_s << workbook.left(workbook.size() / 2) << u"工作簿已损坏，无法读取"_s;
    QTest::newRow("damaged compound file") << u"a.xls"_s << compound << u"工作簿已损坏，无法读取"_s;
    // Binary bytes under a .csv name get the damaged-workbook message instead of being decoded as
    // text.
    QTest::newRow("binary named .csv") << u"a.csv"_s << QByteArray("PK\x03\x04") + QByteArray(20, '\0')
                                       << u"工作簿已损坏，无法读取"_s;
    // Bytes that decode as neither UTF-8 nor GBK are refused, so a third encoding is not guessed.
    QTest::newRow("neither UTF-8 nor GBK") << u"a.csv"_s << QByteArray("\xE5\xA7\x93\xFF\xFE,")
                                           << u"文件不是表格文件（CSV 须为 UTF-8 或 GBK 编码的文本）"_s;
    // A quote still open at the end of the file refuses the whole file; no partial rows are
    // returned.
    QTest::newRow("unclosed quote") << u"a.csv"_s << QByteArray("姓名\n\"张三\n") << u"CSV 文件不完整：引号没有结束"_s;
}

void TestSheetReaders::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const sheets::SheetRead read = sheets::readSheet(write(name, bytes));
    QCOMPARE(read.error, error);
    QVERIFY(read.rows.isEmpty());
}

void TestSheetReaders::rowLimit_data()
{
    QTest::addColumn<int>("dataRows");
    QTest::addColumn<QString>("error");
    // The limit counts data rows only: 5000 rows plus the header pass, and 5001 are refused.
    QTest::newRow("5,000 rows") << 5000 << QString();
    QTest::newRow("5,001 rows") << 5001 << u"表格超过 5000 行，请分成几个文件导入"_s;
    QTest::newRow("a million rows") << 1000000 << u"表格超过 5000 行，请分成几个文件导入"_s;
}

void TestSheetReaders::rowLimit()
{
    QFETCH(int, dataRows);
    QFETCH(QString, error);
    QByteArray csv = "姓名\n";
    // Every data row holds the same value, so duplicate rows must not be merged or dropped.
    for (int row = 0; row < dataRows; ++row)
        csv += "张三\n";
    const sheets::SheetRead read = sheets::readSheet(write(u"名单.csv"_s, csv));
    QCOMPARE(read.error, error);
    // On success the header row is counted too, hence dataRows + 1; a refusal leaves no rows at
    // all.
    QCOMPARE(read.rows.size(), error.isEmpty() ? dataRows + 1 : 0);
}

QTEST_GUILESS_MAIN(TestSheetReaders)
#include "tst_sheetreaders.moc"
