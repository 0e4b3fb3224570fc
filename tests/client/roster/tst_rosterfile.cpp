#include "clientapp.h"
#include "clientcontext.h"
#include "clientfixture.h"
#include "importpage.h"
#include "importpreview.h"
#include "mainwindow.h"
#include "rosterpage.h"

#include <QDir>
#include <QFile>
#include <QLabel>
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

private:
    template <typename Widget> Widget *find(const QString &name) const
    {
        return m_app->window().findChild<Widget *>(name);
    }
    ImportPreview &preview() const
    {
        return *qobject_cast<ImportPreview *>(find<QTableView>(u"超级列表框_导入预览"_s)->model());
    }
    void chooseFile(const QString &path);
    // 密码 is stored hashed; the import gives it as the clipboard import does.
    QList<QStringList> storedRows()
    {
        return m_fixture->server().rows(u"select 姓名,职务,学科组,兼任,年度,录入者,权限 from 教师名单表 order by id"_s);
    }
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

const QStringList Header{u"姓名"_s, u"职务"_s, u"学科组"_s, u"兼任"_s, u"年度"_s, u"录入者"_s, u"权限"_s, u"密码"_s};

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

} // namespace

void TestRosterFile::init()
{
    m_fixture = std::make_unique<ClientFixture>();
    m_fixture->server().setNow(QDateTime(QDate(2017, 9, 1), QTime(8, 0)));
    QVERIFY(m_fixture->startServer());
    m_app = std::make_unique<ClientApp>(m_fixture->runDirectory(), m_fixture->dialogs);
    ClientFixture::shorten(m_app->context().timings());
    QVERIFY(m_fixture->connectAndInitialize(m_app->context()));
}

void TestRosterFile::cleanup()
{
    m_app.reset();
    m_fixture.reset();
}

void TestRosterFile::chooseFile(const QString &path)
{
    m_fixture->dialogs.answerOpenFileName(path);
    find<QPushButton>(u"按钮_导入文件"_s)->click();
}

void TestRosterFile::storesExactlyTheKeptRows()
{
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
    QCOMPARE(rows.rowCount(), 6);
    QTRY_COMPARE(rows.problems(2), QStringList{u"本学期名单中已有此人"_s}); // once the roster has arrived
    QCOMPARE(rows.keptRows(), (QList<int>{0, 1, 3}));

    // The user leaves out 李四, and puts in 钱八 (an unknown post) and 赵六 (whom the server refuses).
    rows.setData(rows.index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    rows.setData(rows.index(5, 0), Qt::Checked, Qt::CheckStateRole);
    rows.setData(rows.index(2, 0), Qt::Checked, Qt::CheckStateRole);
    // The server answers each row before the next goes out, so a refusal names its row.
    find<ImportPage>({})->timings().betweenRows = 1000;
    find<QPushButton>(u"按钮_确定导入"_s)->click();
    QVERIFY(!find<QPushButton>(u"按钮_导入文件"_s)->isEnabled());

    auto *report = find<QLabel>(u"透明标签_导入进度"_s);
    QTRY_VERIFY_WITH_TIMEOUT(report->text().startsWith(u"已保存"_s), 20000);
    QCOMPARE(report->text(), u"已保存 3 行，被拒绝 1 行：\n第 3 行 赵六（本学期姓名重复了！）"_s);
    QCOMPARE(storedRows(),
             (QList<QStringList>{{u"赵六"_s, u"校长"_s, u"语文组"_s, u"无"_s, u"2017A"_s, u"王丽华"_s, u"有"_s},
                                 {u"张三"_s, u"非职务教师"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"甲"_s, u"无"_s},
                                 {u"王五"_s, u"教导处主任"_s, u"英语组"_s, u"班主任"_s, u"2017A"_s, u"甲"_s, u"有"_s},
                                 {u"钱八"_s, u"校务"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"甲"_s, u"无"_s}}));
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

    QByteArray tooMany = "姓名\n";
    for (int row = 0; row <= 5000; ++row)
        tooMany += "张三\n";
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
    QCOMPARE(m_fixture->dialogs.shown(), QStringList{message});
    QCOMPARE(preview().rowCount(), 0);
    QVERIFY(!find<QTableView>(u"超级列表框_导入预览"_s)->isVisibleTo(find<ImportPage>({})));
    find<QPushButton>(u"按钮_确定导入"_s)->click(); // the clipboard is empty: nothing to send either
    QTest::qWait(500);
    QCOMPARE(storedRows(), QList<QStringList>());
}

void TestRosterFile::exportedRosterImportsAgain()
{
    const QList<QStringList> roster{
        {u"赵六"_s, u"校长"_s, u"语文组"_s, u"无"_s, u"2017A"_s, u"王丽华"_s, u"有"_s},
        {u"欧阳明月"_s, u"非职务教师"_s, u"综合组"_s, u"班主任"_s, u"2017A"_s, u"甲"_s, u"无"_s},
        {u"孙七"_s, u"年级组长"_s, u"信息技术组"_s, u"图书管理员"_s, u"2017A"_s, u"王丽华"_s, u"无"_s}};
    for (const QStringList &row : roster)
        QVERIFY(storeRow(row + QStringList{u"x"_s}));
    find<QPushButton>(u"按钮_读取名单全表"_s)->click();
    QTRY_COMPARE(find<QTableView>(u"超级列表框_名单全表"_s)->model()->rowCount(), 3);

    const QString folder = m_fixture->directory.filePath(u"导出"_s);
    QVERIFY(QDir().mkpath(folder));
    m_fixture->dialogs.answerSaveFileName(folder + u"/下学期名单"_s);
    find<QPushButton>(u"按钮_导出名单"_s)->click();
    const QString exported = folder + u"/下学期名单.xlsx"_s;
    QCOMPARE(m_fixture->dialogs.shown(),
             QStringList{u"已将 3 行名单导出到：\n"_s + QDir::toNativeSeparators(exported)});
    QCOMPARE(m_fixture->dialogs.saveCaptions(), QStringList{u"导出名单"_s});

    QVERIFY(m_fixture->server().exec(u"delete from 教师名单表"_s));
    chooseFile(exported);
    QCOMPARE(m_fixture->dialogs.openFolders(), QStringList{folder}); // where the export went
    QCOMPARE(preview().rowCount(), 3);
    QCOMPARE(preview().keptRows(), (QList<int>{0, 1, 2}));
    find<ImportPage>({})->timings().betweenRows = 10;
    find<QPushButton>(u"按钮_确定导入"_s)->click();
    QTRY_COMPARE(storedRows(), roster);
}

QTEST_MAIN(TestRosterFile)
#include "tst_rosterfile.moc"
