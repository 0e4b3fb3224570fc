/*
 * Tests the import page's file import against a live server. Sheets are written as .xlsx with
 * libxlsxwriter, as .xls by filling the bundled template through a Python script, or as
 * GBK-encoded CSV. Each is picked through a faked open-file dialog whose answer is queued before
 * the import button is clicked. The rows checked in the ImportPreview model are sent with 按钮_确定导入
 * and compared with the server's table. Python spreadsheet readers check the exported workbook,
 * and dialog texts come from the messages the fixture records. init leaves every test connected
 * and initialized, with a fresh fixture and client.
 */
#include "clientapp.h"
#include "clientcontext.h"
#include "clientfixture.h"
#include "gbk.h"
#include "importpage.h"
#include "importpreview.h"
#include "mainwindow.h"
#include "rosterpage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <xlsxwriter.h>

#include <memory>

using namespace Qt::StringLiterals;

// The roster from a file and back, against a real server: the rows a user keeps in the preview
// are exactly the rows stored, a file that cannot be imported sends nothing, and an exported
// roster imports again unchanged.
class TestRosterFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void storesExactlyTheKeptRows();
    void badFileSendsNothing_data();
    void badFileSendsNothing();
    void exportedRosterImportsAgain();
    void blankSemesterAndAuthor_data();
    void blankSemesterAndAuthor();
    void otherSemesterGoesIntoThisOne_data();
    void otherSemesterGoesIntoThisOne();
    void failedFileKeepsThePreview_data();
    void failedFileKeepsThePreview();
    void previewShowsTheSheet();

private:
    // Looks the widget up by object name under the main window. An empty name matches any object
    // of that type, which find<ImportPage>({}) relies on.
    template <typename Widget> Widget *find(const QString &name) const
    {
        return m_app->window().findChild<Widget *>(name);
    }
    // Casts the preview table's model back to ImportPreview so tests can read marks and kept rows
    // directly.
    ImportPreview &preview() const
    {
        return *qobject_cast<ImportPreview *>(find<QTableView>(u"超级列表框_导入预览"_s)->model());
    }
    void chooseFile(const QString &path);
    // The file the user picks, made as the data row asks: .xlsx, .xls filled from the template, GBK .csv.
    QString makeFile(const QString &kind, const QList<QStringList> &rows);
    void importChosenRows();
    QString initializer() const { return find<QLineEdit>(u"编辑框_修改录入者姓名"_s)->text(); }
    // 密码 is stored hashed; the import gives it as the clipboard import does.
    QList<QStringList> storedRows()
    {
        // Ordered by id, so rows stored before an import come first.
        return m_fixture->server().rows(u"select 姓名,职务,学科组,兼任,年度,录入者,权限 from 教师名单表 order by id"_s);
    }
    // Inserts straight into the server's table, bypassing the client; values follow the
    // eight-column Header order.
    bool storeRow(const QStringList &values)
    {
        return m_fixture->server().exec(u"insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码) "
                                        u"values(?,?,?,?,?,?,?,?)"_s,
                                        QVariantList(values.cbegin(), values.cend()));
    }

    std::unique_ptr<ClientFixture> m_fixture;
    std::unique_ptr<ClientApp> m_app;
};

namespace {

// The template's header row; data rows below give their values in this column order.
const QStringList Header{u"姓名"_s, u"职务"_s, u"学科组"_s, u"兼任"_s, u"年度"_s, u"录入者"_s, u"权限"_s, u"密码"_s};

// Writes each cell as a UTF-8 string at its zero-based row and column. The file is produced by
// workbook_close, whose result decides success.
bool writeXlsx(const QString &path, const QList<QStringList> &rows)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    for (qsizetype row = 0; row < rows.size(); ++row) {
        for (qsizetype column = 0; column < rows[row].size(); ++column)
            worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), rows[row][column].toUtf8().constData(),
                                   nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

// Joins cells with commas and rows with CRLF, then encodes the whole text as GBK.
QByteArray gbkCsv(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows)
        text += row.join(u',') + u"\r\n"_s;
    return gbk::encode(text);
}

// The template the client writes out, filled as a school fills it (its two samples stay above).
bool writeFilledTemplate(const QString &path, const QList<QStringList> &rows)
{
    QProcess filler;
    // The script gets the bundled template and the output path as arguments, and the rows as UTF-8
    // tab-separated lines on its standard input.
    filler.start(u"/usr/bin/python3"_s, {QStringLiteral(TAVRELO_TEST_DATA "/fill_roster_template.py"),
                                         QStringLiteral(TAVRELO_RESOURCES "/打开的模板文件.xls"), path});
    if (!filler.waitForStarted())
        return false;
    QString lines;
    for (const QStringList &row : rows)
        lines += row.join(u'\t') + u'\n';
    filler.write(lines.toUtf8());
    // Closing the write channel ends the script's input so it can finish.
    filler.closeWriteChannel();
    // Fails if the script does not start, runs past 30 seconds or exits nonzero.
    return filler.waitForFinished(30000) && filler.exitCode() == 0;
}

} // namespace

void TestRosterFile::init()
{
    m_fixture = std::make_unique<ClientFixture>();
    m_fixture->server().setNow(QDateTime(QDate(2017, 9, 1), QTime(8, 0)));
    QVERIFY(m_fixture->startServer());
    m_app = std::make_unique<ClientApp>(m_fixture->runDirectory(), m_fixture->dialogs);
    ClientFixture::shorten(m_app->context().timings());
    // Every test starts connected and initialized.
    QVERIFY(m_fixture->connectAndInitialize(m_app->context()));
}

void TestRosterFile::cleanup()
{
    m_app.reset();
    m_fixture.reset();
}

void TestRosterFile::chooseFile(const QString &path)
{
    // The answer must be queued before the click, since the click is what opens the dialog.
    m_fixture->dialogs.answerOpenFileName(path);
    find<QPushButton>(u"按钮_导入文件"_s)->click();
}

QString TestRosterFile::makeFile(const QString &kind, const QList<QStringList> &rows)
{
    // One file name per kind in the fixture's directory, e.g. 名单.csv.
    const QString path = m_fixture->directory.filePath(u"名单."_s + kind);
    if (kind == u"xlsx"_s)
        return writeXlsx(path, rows) ? path : QString();
    if (kind == u"xls"_s)
        return writeFilledTemplate(path, rows.mid(1)) ? path : QString();
    // Any other kind is written as GBK CSV.
    QFile file(path);
    const QByteArray bytes = gbkCsv(rows);
    // An empty path tells the caller the file could not be made.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}

void TestRosterFile::importChosenRows()
{
    find<ImportPage>({})->timings().betweenRows = 10;
    find<QPushButton>(u"按钮_确定导入"_s)->click();
    // Allows up to 20 seconds for the progress label to turn to its 已保存 report.
    QTRY_VERIFY_WITH_TIMEOUT(find<QLabel>(u"透明标签_导入进度"_s)->text().startsWith(u"已保存"_s), 20000);
}

void TestRosterFile::storesExactlyTheKeptRows()
{
    // 赵六 is already on this semester's roster, so the file's 赵六 row is a duplicate.
    QVERIFY(storeRow({u"赵六"_s, u"校长"_s, u"语文组"_s, u"无"_s, u"2017A"_s, u"王丽华"_s, u"有"_s, u"zl"_s}));
    const QString path = m_fixture->directory.filePath(u"名单.xlsx"_s);
    QVERIFY(writeXlsx(path,
                      {Header,
                       {u"张三"_s, u"非职务教师"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"甲"_s, u"无"_s, u"张三"_s},
                       {u"李四"_s, u"非职务教师"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"甲"_s, u"无"_s, u"李四"_s},
                       {u"赵六"_s, u"非职务教师"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"甲"_s, u"无"_s, u"赵六"_s},
                       {u"王五"_s, u"教导处主任"_s, u"英语组"_s, u"班主任"_s, u"2017A"_s, u"甲"_s, u"有"_s, u"王五"_s},
                       {u"王五"_s, u"非职务教师"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"甲"_s, u"无"_s, u"王五"_s},
                       {u"钱八"_s, u"校务"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"甲"_s, u"无"_s, u"钱八"_s}}));
    chooseFile(path);
    QCOMPARE(m_fixture->dialogs.shown(), QStringList());
    ImportPreview &rows = preview();
    // Six data rows; the header does not become a preview row.
    QCOMPARE(rows.rowCount(), 6);
    QTRY_COMPARE(rows.problems(2), QStringList{u"本学期名单中已有此人"_s}); // once the roster has arrived
    // Pre-checked are 张三, 李四 and the first 王五; 赵六, the second 王五 and 钱八 start unchecked.
    QCOMPARE(rows.keptRows(), (QList<int>{0, 1, 3}));

    // The user leaves out 李四, and puts in 钱八 (an unknown post) and 赵六 (whom the server refuses).
    rows.setData(rows.index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    rows.setData(rows.index(5, 0), Qt::Checked, Qt::CheckStateRole);
    rows.setData(rows.index(2, 0), Qt::Checked, Qt::CheckStateRole);
    // The server answers each row before the next goes out, so a refusal names its row.
    find<ImportPage>({})->timings().betweenRows = 1000;
    find<QPushButton>(u"按钮_确定导入"_s)->click();
    // The file button stays disabled while rows go out, and is enabled again once the import ends.
    QVERIFY(!find<QPushButton>(u"按钮_导入文件"_s)->isEnabled());

    auto *report = find<QLabel>(u"透明标签_导入进度"_s);
    QTRY_VERIFY_WITH_TIMEOUT(report->text().startsWith(u"已保存"_s), 20000);
    // Rows are named by their sheet row. The header is sheet row 1, so preview row 2 (赵六) is 第 4
    // 行.
    QCOMPARE(report->text(), u"已保存 3 行，被拒绝 1 行：\n第 4 行 赵六（本学期姓名重复了！）"_s);
    // The pre-stored 赵六 comes first, then the three accepted rows in send order.
    QCOMPARE(storedRows(),
             (QList<QStringList>{{u"赵六"_s, u"校长"_s, u"语文组"_s, u"无"_s, u"2017A"_s, u"王丽华"_s, u"有"_s},
                                 {u"张三"_s, u"非职务教师"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"甲"_s, u"无"_s},
                                 {u"王五"_s, u"教导处主任"_s, u"英语组"_s, u"班主任"_s, u"2017A"_s, u"甲"_s, u"有"_s},
                                 {u"钱八"_s, u"校务"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"甲"_s, u"无"_s}}));
    // An unchecked row reads 未导入, a refused one carries the server's reason, and a stored one
    // reads 已保存.
    QCOMPARE(rows.index(1, ImportPreview::ResultColumn).data().toString(), u"未导入"_s);
    QCOMPARE(rows.index(2, ImportPreview::ResultColumn).data().toString(), u"被拒绝：本学期姓名重复了！"_s);
    QCOMPARE(rows.index(5, ImportPreview::ResultColumn).data().toString(), u"已保存"_s);
    QVERIFY(find<QPushButton>(u"按钮_导入文件"_s)->isEnabled());
}

void TestRosterFile::badFileSendsNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // The loop runs for 0 through 5000, so the file has a header plus 5,001 rows, one over the
    // limit.
    QByteArray tooMany = "姓名\n";
    for (int row = 0; row <= 5000; ++row)
        tooMany += "张三\n";
    // CSV text under an .xlsx name, so reading it as a workbook fails.
    QTest::newRow("not a workbook") << u"名单.xlsx"_s << QByteArray("姓名,职务\n张三,校长\n")
                                    << u"无法导入 名单.xlsx：\n文件不是 .xlsx 工作簿\n\n没有发送任何内容。"_s;
    QTest::newRow("no 姓名 column") << u"名单.csv"_s << QByteArray("名字,职务\n张三,校长\n")
                                    << u"无法导入 名单.csv：\n表格第一行中没有“姓名”列：请使用名单模板的标题行\n\n"
                                       u"没有发送任何内容。"_s;
    QTest::newRow("more than 5,000 rows")
        << u"名单.csv"_s << tooMany
        << u"无法导入 名单.csv：\n表格超过 5000 行，请分成几个文件导入\n\n没有发送任何内容。"_s;
}

void TestRosterFile::badFileSendsNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = m_fixture->directory.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    chooseFile(path);
    // Exactly one message, naming the file and the reason and saying nothing was sent.
    QCOMPARE(m_fixture->dialogs.shown(), QStringList{message});
    QCOMPARE(preview().rowCount(), 0);
    // With no rows, the preview table is hidden within the page.
    QVERIFY(!find<QTableView>(u"超级列表框_导入预览"_s)->isVisibleTo(find<ImportPage>({})));
    find<QPushButton>(u"按钮_确定导入"_s)->click(); // the clipboard is empty: nothing to send either
    // Gives any send the click might have started time to reach the server before the table is
    // checked.
    QTest::qWait(500);
    QCOMPARE(storedRows(), QList<QStringList>());
}

void TestRosterFile::exportedRosterImportsAgain()
{
    const QList<QStringList> roster{
        {u"赵六"_s, u"校长"_s, u"语文组"_s, u"无"_s, u"2017A"_s, u"王丽华"_s, u"有"_s},
        {u"欧阳明月"_s, u"非职务教师"_s, u"综合组"_s, u"班主任"_s, u"2017A"_s, u"甲"_s, u"无"_s},
        {u"孙七"_s, u"年级组长"_s, u"信息技术组"_s, u"图书管理员"_s, u"2017A"_s, u"王丽华"_s, u"无"_s}};
    // Each row gets 密码 x as the eighth column storeRow needs.
    for (const QStringList &row : roster)
        QVERIFY(storeRow(row + QStringList{u"x"_s}));
    // The full table is loaded and awaited at three rows before exporting.
    find<QPushButton>(u"按钮_读取名单全表"_s)->click();
    QTRY_COMPARE(find<QTableView>(u"超级列表框_名单全表"_s)->model()->rowCount(), 3);

    const QString folder = m_fixture->directory.filePath(u"导出"_s);
    QVERIFY(QDir().mkpath(folder));
    // The answer has no extension; the client writes 下学期名单.xlsx into that folder.
    m_fixture->dialogs.answerSaveFileName(folder + u"/下学期名单"_s);
    find<QPushButton>(u"按钮_导出名单"_s)->click();
    const QString exported = folder + u"/下学期名单.xlsx"_s;
    QCOMPARE(m_fixture->dialogs.shown(),
             QStringList{u"已将 3 行名单导出到：\n"_s + QDir::toNativeSeparators(exported)});
    QCOMPARE(m_fixture->dialogs.saveCaptions(), QStringList{u"导出名单"_s});

    // Read back by a spreadsheet reader: the names in pinyin order, printed across one page wide.
    QProcess reader;
    // openpyxl prints the orientation, fit-to-page, fit width (a None or 0 printed as 1), fit
    // height and the repeated title rows. It then prints each data row's first column.
    reader.start(u"/usr/bin/python3"_s,
                 {u"-c"_s,
                  u"import sys, openpyxl\n"
                  "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
                  "setup = sheet.page_setup\n"
                  "print(setup.orientation, sheet.sheet_properties.pageSetUpPr.fitToPage, setup.fitToWidth or 1,\n"
                  "      setup.fitToHeight, sheet.print_title_rows)\n"
                  "for row in sheet.iter_rows(min_row=2, values_only=True):\n"
                  "    sys.stdout.buffer.write((row[0] + '\\n').encode('utf-8'))\n"_s,
                  exported});
    QVERIFY(reader.waitForFinished(30000));
    // Nothing on standard error, so openpyxl read the workbook without warnings.
    QCOMPARE(reader.readAllStandardError(), QByteArray());
    QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
             (QStringList{u"landscape True 1 0 $1:$1"_s, u"欧阳明月"_s, u"孙七"_s, u"赵六"_s}));

    // The roster is emptied, so the re-import cannot clash with the rows it came from.
    QVERIFY(m_fixture->server().exec(u"delete from 教师名单表"_s));
    chooseFile(exported);
    // The open dialog starts in the folder the export went to.
    QCOMPARE(m_fixture->dialogs.openFolders(), QStringList{folder}); // where the export went
    QCOMPARE(preview().rowCount(), 3);
    // All three exported rows are kept, none marked out.
    QCOMPARE(preview().keptRows(), (QList<int>{0, 1, 2}));
    find<ImportPage>({})->timings().betweenRows = 10;
    find<QPushButton>(u"按钮_确定导入"_s)->click();
    // Stored in the file's order, the export's pinyin order, with every compared field unchanged.
    QTRY_COMPARE(storedRows(), (QList<QStringList>{roster[1], roster[2], roster[0]}));
}

void TestRosterFile::blankSemesterAndAuthor_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow(".xlsx") << u"xlsx"_s;
    QTest::newRow(".xls from the template") << u"xls"_s;
    QTest::newRow("GBK .csv") << u"csv"_s;
}

// 年度 and 录入者 left blank: the rows are this semester's, entered by the initializer, and so
// show on the roster.
void TestRosterFile::blankSemesterAndAuthor()
{
    QFETCH(QString, kind);
    // The initializer's name is filled in some time after connecting; the expected rows use it.
    QTRY_VERIFY(!initializer().isEmpty());
    const QString path =
        makeFile(kind, {Header,
                        {u"张三"_s, u"非职务教师"_s, u"数学组"_s, u"无"_s, {}, {}, u"无"_s, u"张三"_s},
                        {u"李四"_s, u"教导处主任"_s, u"综合组"_s, u"无"_s, {}, {}, u"有"_s, u"李四"_s}});
    QVERIFY(!path.isEmpty());
    chooseFile(path);
    QCOMPARE(m_fixture->dialogs.shown(), QStringList());
    importChosenRows();
    const QString stored = u"select 姓名,年度,录入者 from 教师名单表 where 姓名 in ('张三','李四') order by id"_s;
    // A blank 年度 is stored as 2017A, and a blank 录入者 as the initializer's name.
    QTRY_COMPARE(m_fixture->server().rows(stored),
                 (QList<QStringList>{{u"张三"_s, u"2017A"_s, initializer()}, {u"李四"_s, u"2017A"_s, initializer()}}));
}

void TestRosterFile::otherSemesterGoesIntoThisOne_data()
{
    QTest::addColumn<bool>("keepWritten");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("mark");
    // Each row gives whether the checkbox is clicked, the 年度 stored for 张三, and the mark shown on
    // his row.
    QTest::newRow("as it comes: this semester") << false << u"2017A"_s << u"表中年度为“2016B”，存入本学期 2017A"_s;
    QTest::newRow("the user keeps the sheet's") << true << u"2016B"_s << u"年度“2016B”不是本学期 2017A"_s;
}

// Last semester's exported roster, imported this semester: the rows are marked, and go where
// the user chose on the page.
void TestRosterFile::otherSemesterGoesIntoThisOne()
{
    QFETCH(bool, keepWritten);
    QFETCH(QString, stored);
    QFETCH(QString, mark);
    const QString path = makeFile(
        u"xlsx"_s, {Header,
                    {u"张三"_s, u"非职务教师"_s, u"数学组"_s, u"无"_s, u"2016B"_s, u"甲"_s, u"无"_s, u"张三"_s},
                    {u"李四"_s, u"非职务教师"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"甲"_s, u"无"_s, u"李四"_s}});
    chooseFile(path);
    if (keepWritten)
        find<QCheckBox>(u"复选框_保留表中年度"_s)->click();
    // Row 0 is 张三, the only row not written for 2017A.
    QCOMPARE(preview().index(0, ImportPreview::ProblemColumn).data().toString(), mark);
    QCOMPARE(preview().index(0, ImportPreview::SemesterColumn).data().toString(), stored);
    // The progress label counts the rows from another semester.
    QVERIFY(find<QLabel>(u"透明标签_导入进度"_s)->text().contains(u"1 行的年度不是本学期"_s));
    // Such rows stay checked either way; only the stored 年度 changes.
    QCOMPARE(preview().keptRows(), (QList<int>{0, 1}));
    importChosenRows();
    QTRY_COMPARE(m_fixture->server().rows(u"select 姓名,年度 from 教师名单表 order by id"_s),
                 (QList<QStringList>{{u"张三"_s, stored}, {u"李四"_s, u"2017A"_s}}));
}

void TestRosterFile::failedFileKeepsThePreview_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // A stored fixture workbook that has a password set.
    QFile protectedBook(QStringLiteral(TAVRELO_TEST_DATA "/protected_roster.xls"));
    QVERIFY(protectedBook.open(QIODevice::ReadOnly));
    QTest::newRow("password-protected .xls")
        << u"名单.xls"_s << protectedBook.readAll() << u"工作簿设有密码，请在表格程序中取消密码后再导入"_s;
    QTest::newRow("no 姓名 column") << u"名单.csv"_s << QByteArray("名字,职务\n张三,校长\n")
                                    << u"表格第一行中没有“姓名”列：请使用名单模板的标题行"_s;
}

// A second file that cannot be read says why, and the first one's rows stay to be imported.
void TestRosterFile::failedFileKeepsThePreview()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // A valid one-row file fills the preview first.
    chooseFile(makeFile(
        u"xlsx"_s,
        {Header, {u"张三"_s, u"非职务教师"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"甲"_s, u"无"_s, u"张三"_s}}));
    QCOMPARE(preview().rowCount(), 1);
    const QString path = m_fixture->directory.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    chooseFile(path);
    // The message adds that the preview still holds the earlier file's rows.
    QCOMPARE(m_fixture->dialogs.shown(),
             QStringList{u"无法导入 %1：\n%2\n\n没有发送任何内容。预览中仍是上一个文件的名单。"_s.arg(name, reason)});
    QCOMPARE(preview().rowCount(), 1);
    QVERIFY(find<QTableView>(u"超级列表框_导入预览"_s)->isVisibleTo(find<ImportPage>({})));
    // The earlier file's row is what gets imported.
    importChosenRows();
    QTRY_COMPARE(storedRows(), (QList<QStringList>{
                                   {u"张三"_s, u"非职务教师"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"甲"_s, u"无"_s}}));
}

// What the user compares with the sheet: its own row numbers, names as written, every mark
// whole, and a value the database cannot hold marked before anything goes out.
void TestRosterFile::previewShowsTheSheet()
{
    auto *steps = find<QLabel>(u"透明标签13"_s);
    // The step text mentions the template, the three accepted formats and the 导入文件 button.
    QVERIFY(steps->text().contains(u"模板"_s) && !steps->text().contains(u"模块"_s));
    QVERIFY(steps->text().contains(u".xlsx、.xls 或 .csv"_s) && steps->text().contains(u"导入文件"_s));

    // 1001 characters, one over the 1000 the mark names as the limit.
    const QString tooLong(1001, u'长');
    const QString path = m_fixture->directory.filePath(u"名单.xlsx"_s);
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    // Seven columns with no 密码. The two {} rows write no cells, leaving sheet rows 2 and 5 blank.
    const QList<QStringList> rows{Header,
                                  {},
                                  {u"张三"_s, u"非职务教师"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"甲"_s, u"无"_s},
                                  {u"Tom"_s, u"非职务教师"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"甲"_s, u"无"_s},
                                  {},
                                  {u"李四"_s, u"非职务教师"_s, u"数学组"_s, tooLong, u"2017A"_s, u"甲"_s, u"无"_s}};
    for (qsizetype row = 0; row < rows.size(); ++row) {
        for (qsizetype column = 0; column < rows[row].size(); ++column)
            worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), rows[row][column].toUtf8().constData(),
                                   nullptr);
    }
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
    chooseFile(path);
    QCOMPARE(m_fixture->dialogs.shown(), QStringList());

    auto *table = find<QTableView>(u"超级列表框_导入预览"_s);
    QCOMPARE(preview().rowCount(), 3);
    const auto rowNumber = [&](int row) { return preview().headerData(row, Qt::Vertical).toString(); };
    // Blank rows are skipped, but the numbering keeps the sheet's: 张三 is row 3, Tom row 4, 李四 row
    // 6.
    QCOMPARE((QStringList{rowNumber(0), rowNumber(1), rowNumber(2)}), (QStringList{u"3"_s, u"4"_s, u"6"_s}));
    // The name is shown as written, with no change to it.
    QCOMPARE(preview().index(1, ImportPreview::NameColumn).data().toString(), u"Tom"_s);
    QCOMPARE(preview().problems(1), QStringList{u"姓名须为汉字"_s});
    QVERIFY(preview().problems(2).contains(u"兼任过长（1001 个字符，最多 1000 个）"_s));
    // Only 张三 is kept: Tom's name and 李四's long 兼任 each carry a mark.
    QCOMPARE(preview().keptRows(), QList<int>{0});
    // Each row's marks must fit the problem column's width in the table's font, so no mark is cut
    // off.
    for (int row = 0; row < preview().rowCount(); ++row) {
        const QString marks = preview().index(row, ImportPreview::ProblemColumn).data().toString();
        QVERIFY2(table->columnWidth(ImportPreview::ProblemColumn) >= table->fontMetrics().horizontalAdvance(marks),
                 qPrintable(marks));
    }

    // Only the clean row goes out.
    importChosenRows();
    QTRY_COMPARE(storedRows(), (QList<QStringList>{
                                   {u"张三"_s, u"非职务教师"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"甲"_s, u"无"_s}}));
}

QTEST_MAIN(TestRosterFile)
#include "tst_rosterfile.moc"
