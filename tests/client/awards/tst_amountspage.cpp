/*
 * Tests the page that edits the amount of each award level. Its grid is built from a reply of
 * '$奖励金额$'-separated fields, reached through the navigation button, saved row by row with each
 * amount checked, typed into through a digits-only editor, and left mid-save by a closed window or
 * a destroyed client. Grid tests feed replies straight into the ReplyRouter with messageReceived
 * and need no server; save tests go through openAmounts and then compare the server's 工作类别表.
 */
#include "amountspage.h"
#include "awardfixture.h"
#include "clientcontext.h"
#include "gbk.h"
#include "mainwindow.h"
#include "pacedsequence.h"
#include "replyrouter.h"
#include "rosterrequests.h"
#include "servercore.h"
#include "testclient.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every field is followed by the separator and records are simply concatenated, so {1,A,3},{2,B,4}
// becomes one flat list of six fields; the page has to split records by field count. The text is
// GBK-encoded as a reply would be.
QByteArray amountsReply(const QList<QStringList> &records)
{
    QString text;
    for (const QStringList &record : records)
        text += record.join(u"$奖励金额$"_s) + u"$奖励金额$"_s;
    return gbk::encode(text);
}

// A cell without an item reads as an empty string, so a comparison fails instead of dereferencing
// null.
QStringList gridRow(const QTableWidget *grid, int row)
{
    QStringList cells;
    for (int column = 0; column < grid->columnCount(); ++column)
        cells.append(grid->item(row, column) ? grid->item(row, column)->text() : QString());
    return cells;
}

} // namespace

class TestAmountsPage final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gridForThreeLevelsThenTwo();
    void readShowsThePage();
    void saveSendsEveryRowInGridOrder();
    void gridTakesWholeNumbersOnly();
    void windowGoesMidSave_data();
    void windowGoesMidSave();
};

void TestAmountsPage::gridForThreeLevelsThenTwo()
{
    AwardFixture f;
    QTableWidget *grid = f.amountsPage().高级表格_修改奖励金额;
    f.context().session().router().messageReceived(amountsReply(
        {{u"1"_s, u"一等奖"_s, u"300"_s}, {u"2"_s, u"二等奖"_s, u"200"_s}, {u"3"_s, u"三等奖"_s, u"100"_s}}));
    // Three records give four rows because row 0 is a header row inside the grid itself.
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(gridRow(grid, 0), (QStringList{u"ID"_s, u"奖励等级"_s, u"奖励金额"_s}));
    QCOMPARE(gridRow(grid, 3), (QStringList{u"3"_s, u"三等奖"_s, u"100"_s}));
    QCOMPARE(grid->columnWidth(0), 30);
    QCOMPARE(grid->columnWidth(1), 100);
    QCOMPARE(grid->columnWidth(2), 70);
    for (int row = 0; row < grid->rowCount(); ++row) {
        QVERIFY(!(grid->item(row, 0)->flags() & Qt::ItemIsEditable));
        QVERIFY(!(grid->item(row, 1)->flags() & Qt::ItemIsEditable));
        // Only the amount column is editable, and not in the header row.
        QCOMPARE(bool(grid->item(row, 2)->flags() & Qt::ItemIsEditable), row > 0);
    }

    // A second reply replaces the whole grid: two records give three rows, none left from the
    // first reply.
    f.context().session().router().messageReceived(
        amountsReply({{u"7"_s, u"甲"_s, u"9"_s}, {u"8"_s, u"乙"_s, u"8"_s}}));
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(gridRow(grid, 1), (QStringList{u"7"_s, u"甲"_s, u"9"_s}));
}

void TestAmountsPage::readShowsThePage()
{
    AwardFixture f;
    QVERIFY(f.connect());
    QVERIFY(f.initialize());
    QSignalSpy arrived(&f.context().session().router(), &ReplyRouter::amountsArrived);
    f.find<QPushButton>(u"按钮_修改奖励金额"_s)->click();
    // The tab changes at the click, before the reply comes.
    QCOMPARE(f.find<QTabWidget>(u"选择夹1"_s)->currentIndex(), int(Page::Amounts));
    QVERIFY(arrived.wait(10000));
    QTableWidget *grid = f.amountsPage().高级表格_修改奖励金额;
    // A header row plus the 15 levels the server's 工作类别表 starts with.
    QCOMPARE(grid->rowCount(), 16);
    QCOMPARE(gridRow(grid, 1), (QStringList{u"1"_s, u"国家级一等奖"_s, u"800"_s}));
    QCOMPARE(gridRow(grid, 15), (QStringList{u"15"_s, u"校级三等奖"_s, u"20"_s}));
}

void TestAmountsPage::saveSendsEveryRowInGridOrder()
{
    AwardFixture f;
    // Leaves three levels, so the grid is a header row plus three.
    f.server().exec(u"delete from 工作类别表 where id > 3"_s);
    QVERIFY(f.openAmounts());
    QTableWidget *grid = f.amountsPage().高级表格_修改奖励金额;
    QCOMPARE(grid->rowCount(), 4);
    // Row 1 gets 850 but is overwritten by row 4's 870; the decimal and negative amounts are
    // refused, so levels 2 and 3 keep 600 and 400.
    grid->item(1, 2)->setText(u"850"_s);
    grid->item(2, 2)->setText(u"12.5"_s);
    grid->item(3, 2)->setText(u"-5"_s);
    // A later row for the same level overwrites an earlier one only when rows go out in grid order.
    grid->insertRow(4);
    grid->setItem(4, 0, new QTableWidgetItem(u"1"_s));
    grid->setItem(4, 1, new QTableWidgetItem(u"国家级一等奖"_s));
    grid->setItem(4, 2, new QTableWidgetItem(u"870"_s));

    // The last notice, the one left in view, says what was saved and what was not.
    QSignalSpy notices(&f.context(), &ClientContext::noticeShown);
    f.amountsPage().按钮_奖励金额确定修改->click();
    // The button stays disabled while rows are still going out, and is enabled again only once the
    // last notice is shown.
    QVERIFY(!f.amountsPage().按钮_奖励金额确定修改->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 10000);
    QVERIFY(f.amountsPage().按钮_奖励金额确定修改->isEnabled());
    // "已保存 2" counts rows sent, rows 1 and 4, though both are for level 1.
    QCOMPARE(notices[0][0].toString(),
             u"已保存 2 个奖励等级的金额；未保存：国家级二等奖（金额“12.5”不是1至9位的整数）、"
             "国家级三等奖（金额“-5”不是1至9位的整数）。过10秒钟后，请重新连接一次！"_s);
    // The grid's current row moves to row 2, the first refused one.
    QCOMPARE(grid->currentRow(), 2);

    // QTRY because the server may apply the last row after the notice has been shown.
    QTRY_COMPARE(f.server().rows(u"select id,对应奖金 from 工作类别表 order by id"_s),
                 (QList<QStringList>{{u"1"_s, u"870"_s}, {u"2"_s, u"600"_s}, {u"3"_s, u"400"_s}}));
}

void TestAmountsPage::gridTakesWholeNumbersOnly()
{
    AwardFixture f;
    QTableWidget *grid = f.amountsPage().高级表格_修改奖励金额;
    f.context().session().router().messageReceived(amountsReply({{u"1"_s, u"一等奖"_s, u"300"_s}}));
    // The window is shown so the view can open an editor on the cell.
    f.app->window().show();
    grid->setCurrentCell(1, 2);
    grid->editItem(grid->item(1, 2));
    // editItem makes the editor a QLineEdit child of the view, which findChild finds.
    auto *editor = grid->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->clear();
    QTest::keyClicks(editor, u"-1234567890.5"_s);
    // The minus sign and the point are dropped and only nine digits are kept: "-1234567890.5"
    // becomes "123456789".
    QCOMPARE(editor->text(), u"123456789"_s);
}

// The window closed (or the client gone) while the levels are still being saved: the levels sent
// before are saved, nothing is sent after, and nothing crashes.
void TestAmountsPage::windowGoesMidSave_data()
{
    QTest::addColumn<bool>("destroyed");
    // Closing only the window must stop the pacing itself.
    QTest::newRow("window closed") << false;
    // Destroying the client takes the page and its pacer with it.
    QTest::newRow("client destroyed") << true;
}

void TestAmountsPage::windowGoesMidSave()
{
    QFETCH(bool, destroyed);
    AwardFixture f;
    QVERIFY(f.openAmounts());
    QTableWidget *grid = f.amountsPage().高级表格_修改奖励金额;
    QCOMPARE(grid->rowCount(), 16);
    // Every level is set to 7, so the server's rows holding 7 show how far the save got.
    for (int row = 1; row < grid->rowCount(); ++row)
        grid->item(row, 2)->setText(u"7"_s);
    const auto saved = [&f] {
        return f.server().rows(u"select id from 工作类别表 where 对应奖金='7' order by id"_s);
    };
    f.amountsPage().按钮_奖励金额确定修改->click();
    // Waits for the first level to be stored, so the save is under way.
    QTRY_VERIFY(!saved().isEmpty());

    // One level goes every 300 ms: the first are on their way, most are still to come.
    PacedSequence *rows = f.amountsPage().findChild<PacedSequence *>();
    // The pacer is still running, so some levels are not yet sent.
    QVERIFY(rows->isRunning());
    QSignalSpy left(&f.server().core(), &ServerCore::clientDisconnected);
    if (destroyed) {
        f.app.reset();
    } else {
        f.app->window().close();
        QVERIFY(!rows->isRunning()); // nothing left to send
    }
    // Once the server saw the client go, a request of another client runs after all it had sent.
    QTRY_COMPARE(left.count(), 1);
    TestClient probe;
    QVERIFY(probe.connectTo(f.server().port()));
    // The probe's answer can only come after the server has run every request the client sent
    // before it went.
    QVERIFY(!probe.ask(roster::workCategoriesRequest()).isEmpty());
    const QList<QStringList> done = saved();
    // Some but not all 15 levels were stored.
    QVERIFY(!done.isEmpty() && done.size() < 15);
    // The levels saved are the first ones of the grid, each once.
    for (qsizetype at = 0; at < done.size(); ++at)
        QCOMPARE(done[at].value(0), QString::number(at + 1));
}

QTEST_MAIN(TestAmountsPage)
#include "tst_amountspage.moc"
