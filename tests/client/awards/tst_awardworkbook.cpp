/*
 * Tests the award export to a spreadsheet workbook. A model is filled from a GBK-encoded reply of
 * `$$`-separated fields, written by awards::writeAwardWorkbook, and read back with readXlsxSheet.
 * The read-back checks the header row, the cell texts and which cells are stored as numbers. Two
 * further cases check failure: a target folder that does not exist gives written false with a
 * reason, and awards::movePartIntoPlace with no part file to move returns an error text and leaves
 * the existing file's bytes as they were.
 */
#include "awardtablemodel.h"
#include "awardworkbook.h"
#include "gbk.h"
#include "partfile.h"
#include "xlsxsheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAwardWorkbook final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsReadBack();
    void unwritableFolder();
    void failedMoveKeepsTheOlderFile();
};

void TestAwardWorkbook::rowsReadBack()
{
    AwardTableModel model;
    // Three rows of eight fields each; the third row's amount is empty (`$$$$`), which the number
    // checks below rely on.
    model.showReply(gbk::encode(u"1$$张三$$教师$$O'Brien杯$$一等奖$$300$$2017A$$王五$$"
                                u"2$$李四$$主任$$优秀论文$$二等奖$$150.5$$2017A$$王五$$"
                                u"3$$赵六$$教师$$演讲$$三等奖$$$$2017B$$王五$$"_s));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"奖励列表.xlsx"_s);
    // A file already sits at the target path, so the write has to replace it rather than create
    // it.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older file is replaced");
    old.close();

    const awards::WorkbookResult result = awards::writeAwardWorkbook(path, model);
    QVERIFY2(result.written, qPrintable(result.reason));
    // Exactly one file remains afterwards: the older file was replaced under the same name and no
    // part file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"奖励列表.xlsx"_s});

    const XlsxSheet sheet = readXlsxSheet(path);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    // One header row plus the three rows of the reply.
    QCOMPARE(sheet.rows.size(), 4);
    QCOMPARE(sheet.rows[0], (QStringList{u"ID"_s, u"姓名"_s, u"职务"_s, u"奖励名称"_s, u"奖励等级"_s, u"奖金(元)"_s,
                                         u"年度"_s, u"录入者"_s}));
    QCOMPARE(sheet.rows[1],
             (QStringList{u"1"_s, u"张三"_s, u"教师"_s, u"O'Brien杯"_s, u"一等奖"_s, u"300"_s, u"2017A"_s, u"王五"_s}));
    QCOMPARE(sheet.rows[2][5], u"150.5"_s);
    QCOMPARE(sheet.rows[3][1], u"赵六"_s);
    // Ids and amounts are numbers a spreadsheet can add up; an empty amount stays text.
    QVERIFY(sheet.numberCells[1][0]);
    QVERIFY(sheet.numberCells[1][5]);
    QVERIFY(sheet.numberCells[2][5]);
    QVERIFY(!sheet.numberCells[1][1]);
    // numberCells is indexed by row and then column, with row 0 the header, so the amount heading
    // itself is text.
    QVERIFY(!sheet.numberCells[0][5]);
    QVERIFY(!sheet.numberCells[3][5]);
}

void TestAwardWorkbook::unwritableFolder()
{
    AwardTableModel model;
    QTemporaryDir dir;
    // The path runs through two folders that don't exist under the temporary dir, so the write has
    // to fail and say why.
    const awards::WorkbookResult result =
        awards::writeAwardWorkbook(dir.filePath(u"missing/folder/奖励列表.xlsx"_s), model);
    QVERIFY(!result.written);
    QVERIFY(!result.reason.isEmpty());
}

// Nothing to put in place (the part file is gone): the older export is still whole.
void TestAwardWorkbook::failedMoveKeepsTheOlderFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"奖励列表.xlsx"_s);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("last week's export");
    old.close();
    // The return value is the error text, so non-empty means the move failed; the reopened file
    // must then still hold its old bytes.
    QVERIFY(!awards::movePartIntoPlace(path).isEmpty());
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), "last week's export"_ba);
}

QTEST_GUILESS_MAIN(TestAwardWorkbook)
#include "tst_awardworkbook.moc"
