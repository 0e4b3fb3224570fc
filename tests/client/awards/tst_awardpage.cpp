/*
 * Tests the award page against a real server, mostly through LoggedIn, a fixture logged in as 张三
 * in 2017A. It covers reading under the search panel's filters and sort choices, the level and
 * post choices filled from the greeting, and adding, changing and deleting along with their
 * refusals. It also covers writes with the server gone, the per-teacher statistics line and its
 * clipboard text, xlsx export, and where buttons and choices sit in the layout. Writes are checked
 * in the server's 绩效考核表, not only in the model; several tests inject replies with messageReceived
 * to reach rows the server would not send.
 */
#include "awardeditgroup.h"
#include "awardfixture.h"
#include "awardpage.h"
#include "awardsearch.h"
#include "awardtablemodel.h"
#include "clientcontext.h"
#include "gbk.h"
#include "messageclient.h"
#include "navigationlist.h"
#include "replyrouter.h"
#include "searchpanel.h"
#include "settingsdocument.h"
#include "statisticsgroup.h"
#include "windowdriver.h"
#include "xlsxsheet.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Logged in as 张三 in 2017A.
struct LoggedIn : AwardFixture
{
    // ok records whether connect and logIn both succeeded; each test checks it first because a
    // constructor cannot fail a test.
    LoggedIn() { ok = connect() && logIn(); }

    AwardEditGroup &edit() const { return *awardPage().分组框_添加修改_名单1; }
    const AwardTableModel &model() const { return awardPage().model(); }
    QLabel *statistics() const { return awardPage().分组框4->透明标签_个人获奖统计; }

    void selectRow(int row) const
    {
        QTableView *table = awardPage().超级列表框_奖励全表;
        // Setting the current index of the table is what fills the edit group from that row.
        table->setCurrentIndex(table->model()->index(row, 0));
    }

    QStringList modelRow(int row) const
    {
        QStringList cells;
        // Eight columns in the order of the server's select *: ID, 姓名, 职务, 奖励名称, 奖励等级, 对应奖金, 年度,
        // 录入者.
        for (int column = 0; column < 8; ++column)
            cells.append(model().cell(row, column));
        return cells;
    }

    QList<QStringList> awardRows() { return server().rows(u"select * from 绩效考核表 order by id"_s); }

    bool ok = false;
};

} // namespace

class TestAwardPage final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readShowsTheSearchedRows();
    void workCategoriesFillChoices();
    void levelChoiceAndAmountBox();
    void addSendsCleanedNameAndQuotedValues();
    void refusals_data();
    void refusals();
    void changeUpdatesSelectedRow();
    void changeWithoutLevelSendsEmptyLevel();
    void readWhileDisconnected();
    void writeWithoutServerIsNotSaved_data();
    void writeWithoutServerIsNotSaved();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void selectingRowWithUnknownLevel();
    void pickingTeacherSelectsTheirPost_data();
    void pickingTeacherSelectsTheirPost();
    void malformedIdIsNotSent();
    void editButtonsOnlyWithOwnRecords();
    void statistics_data();
    void statistics();
    void statisticsHiddenOutsideTheSemester();
    void exportWritesShownRows();
    void sortShowsAtOnce_data();
    void sortShowsAtOnce();
    void sortButtonsShowTheOrderAfterReconnecting();
    void awardSortLeavesTheRosterAlone();
    void buttonsStayPut();
    void tableFitsTheDefaultWindow();
    void choicesShowTheirLongestEntry();
};

void TestAwardPage::readShowsTheSearchedRows()
{
    LoggedIn f;
    QVERIFY(f.ok);
    f.addAwardRow(u"张三"_s, u"100"_s);
    f.addAwardRow(u"张三"_s, u"200"_s, u"2016B"_s);
    f.addAwardRow(u"李四"_s, u"50"_s, u"2017A"_s, u"李四"_s);
    f.addAwardRow(u"李四"_s, u"70"_s);
    f.edit().编辑框_姓名_奖励->setText(u"张三"_s);

    QVERIFY(f.readAwards());
    // Rows 1 and 4: the default read keeps 2017A rows entered by 张三, so row 4 (李四, entered by 张三)
    // is in, and the 2016B row and 李四's own entry are out; the name in the edit box does not
    // filter.
    QCOMPARE(f.model().rowCount(), 2);
    QCOMPARE(f.modelRow(0), (QStringList{u"1"_s, u"张三"_s, u"教研组长"_s, u"优质课"_s, u"市级一等奖"_s, u"100"_s,
                                         u"2017A"_s, u"张三"_s}));
    QCOMPARE(f.modelRow(1)[0], u"4"_s);
    // A read clears the name box.
    QCOMPARE(f.edit().编辑框_姓名_奖励->text(), QString());

    f.searchPanel().单选框_所有录入者->click();
    f.searchPanel().单选框_排序姓名->click();
    QVERIFY(f.readAwards());
    // With every author, all three 2017A rows come back.
    QCOMPARE(f.model().rowCount(), 3);
    // In pinyin order (li before zhang), every author's records.
    QCOMPARE(f.model().cell(0, 1), u"李四"_s);
    QCOMPARE(f.model().cell(1, 1), u"李四"_s);
    QCOMPARE(f.model().cell(2, 1), u"张三"_s);
    // The two 李四 rows are one by each author.
    QCOMPARE((QSet<QString>{f.model().cell(0, 7), f.model().cell(1, 7)}), (QSet<QString>{u"李四"_s, u"张三"_s}));
}

void TestAwardPage::workCategoriesFillChoices()
{
    LoggedIn f;
    QVERIFY(f.ok);
    QComboBox *levels = f.edit().组合框_奖励等级;
    // 15 levels; the first one is selected and its amount, 800, fills the amount box.
    QCOMPARE(levels->count(), 15);
    QCOMPARE(levels->currentText(), u"国家级一等奖"_s);
    // Each level's item data holds its amount; the last level's is 20.
    QCOMPARE(levels->itemData(14).toInt(), 20);
    QCOMPARE(f.edit().组合框_职务_奖励->currentText(), u"校长"_s);
    QCOMPARE(f.edit().编辑框_奖励金额->text(), u"800"_s);
    QCOMPARE(f.edit().编辑框_年度固定_奖励->text(), u"2017A"_s);

    f.addAwardRow(u"张三"_s, u"100"_s);
    QVERIFY(f.readAwards());
    // A reply in this form empties the award table and refills the levels, leaving one level whose
    // amount 999 goes into the box.
    f.context().session().router().messageReceived(gbk::encode(u"主任AAAAAA特等奖AA999AA"_s));
    QCOMPARE(f.model().rowCount(), 0);
    QCOMPARE(levels->count(), 1);
    QCOMPARE(f.edit().编辑框_奖励金额->text(), u"999"_s);
}

void TestAwardPage::levelChoiceAndAmountBox()
{
    LoggedIn f;
    QVERIFY(f.ok);
    QComboBox *levels = f.edit().组合框_奖励等级;
    levels->setCurrentIndex(3);
    // setCurrentIndex emits no activated, so the test emits it as a user's pick would; level 3
    // gives 500.
    Q_EMIT levels->activated(3);
    QCOMPARE(f.edit().编辑框_奖励金额->text(), u"500"_s);

    QLineEdit *amount = f.edit().编辑框_奖励金额;
    amount->clear();
    QTest::keyClicks(amount, u"-12.5a"_s);
    // Only digits are kept: "-12.5a" becomes 125.
    QCOMPARE(amount->text(), u"125"_s);
    amount->clear();
    QTest::keyClicks(amount, u"1234567890"_s);
    // Ten digits are cut to nine.
    QCOMPARE(amount->text(), u"123456789"_s);
    // The name and semester boxes cannot be typed in; they are filled from the teacher list or the
    // selected row.
    QVERIFY(f.edit().编辑框_姓名_奖励->isReadOnly() && !f.edit().编辑框_姓名_奖励->isEnabled());
    QVERIFY(f.edit().编辑框_年度固定_奖励->isReadOnly() && !f.edit().编辑框_年度固定_奖励->isEnabled());
}

void TestAwardPage::addSendsCleanedNameAndQuotedValues()
{
    LoggedIn f;
    QVERIFY(f.ok);
    QLineEdit *name = f.edit().编辑框_姓名_奖励;
    // The trailing digit is dropped before sending, so the row is stored under 张三.
    name->setText(u"张三1"_s);
    f.edit().编辑框_奖励名称->setText(u"O'Brien杯"_s);
    f.edit().组合框_奖励等级->setCurrentIndex(2);
    f.edit().编辑框_奖励金额->setText(u"450"_s);
    f.edit().编辑框_年度固定_奖励->setText(u"2016B"_s); // not what an added record gets

    QString nameDuringPause;
    // The timer fires while the add is in progress; by then the name shown is already the cleaned
    // one.
    QTimer::singleShot(10, &f.awardPage(), [&] { nameDuringPause = name->text(); });
    f.awardPage().按钮_添加奖励_异步->click();
    // The button is disabled until the send is done.
    QVERIFY(!f.awardPage().按钮_添加奖励_异步->isEnabled());
    QTRY_COMPARE(name->text(), QString());
    QCOMPARE(nameDuringPause, u"张三"_s);
    QVERIFY(f.awardPage().按钮_添加奖励_异步->isEnabled());
    QTRY_COMPARE(f.awardRows().size(), 1);
    // The post is the choice's default 校长, the semester is 2017A whatever the box said, and the
    // apostrophe is stored as typed.
    QCOMPARE(f.awardRows()[0], (QStringList{u"1"_s, u"张三"_s, u"校长"_s, u"O'Brien杯"_s, u"国家级三等奖"_s, u"450"_s,
                                            u"2017A"_s, u"张三"_s}));
    QTRY_COMPARE(f.model().rowCount(), 1);
    QCOMPARE(f.modelRow(0), f.awardRows()[0]);
}

void TestAwardPage::refusals_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("awardName");
    QTest::addColumn<bool>("level");
    QTest::addColumn<bool>("rowSelected");
    QTest::addColumn<QString>("semester");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("messageBox");
    // Each row names the button, the fields to set, the notice expected, and the message box text
    // expected when the refusal is a box instead.
    QTest::addColumn<QString>("amount"); // null: as the level or the row put it

    const QString add = u"按钮_添加奖励_异步"_s;
    const QString change = u"按钮_修改奖励_异步"_s;
    const QString remove = u"按钮_删除奖励_异步"_s;
    const QString other = u"非本学期的不能被修改"_s;
    QTest::newRow("add without name") << add << QString() << u"奖"_s << true << false << u"2017A"_s << u"请输入姓名"_s
                                      << QString() << QString();
    QTest::newRow("add with Latin name") << add << u"Zhang"_s << u"奖"_s << true << false << u"2017A"_s
                                         << u"姓名为汉字"_s << QString() << QString();
    QTest::newRow("add without level") << add << u"张三"_s << u"奖"_s << false << false << u"2017A"_s
                                       << u"选择获奖等级"_s << QString() << QString();
    QTest::newRow("add with separator") << add << u"张三"_s << u"a@@b"_s << true << false << u"2017A"_s
                                        << u"奖励名称中不能有“@@”或“$$”"_s << QString() << QString();
    QTest::newRow("change without name") << change << QString() << u"奖"_s << true << true << u"2017A"_s
                                         << u"请输入姓名"_s << QString() << QString();
    QTest::newRow("change with Latin name")
        << change << u"Li"_s << u"奖"_s << true << true << u"2017A"_s << u"姓名为汉字"_s << QString() << QString();
    QTest::newRow("change without row") << change << u"张三"_s << u"奖"_s << true << false << u"2017A"_s
                                        << u"先选中要修改的条目"_s << QString() << QString();
    QTest::newRow("change with separator") << change << u"张三"_s << u"x$$y"_s << true << true << u"2017A"_s
                                           << u"奖励名称中不能有“@@”或“$$”"_s << QString() << QString();
    // A row of another semester is refused with a message box, not a notice.
    QTest::newRow("change in another semester")
        << change << u"张三"_s << u"奖"_s << true << true << u"2016B"_s << QString() << other << QString();
    QTest::newRow("delete without row") << remove << u"张三"_s << u"奖"_s << true << false << u"2017A"_s
                                        << u"先选中要删除的条目"_s << QString() << QString();
    QTest::newRow("delete in another semester")
        << remove << u"张三"_s << u"奖"_s << true << true << u"2016B"_s << QString() << other << QString();
    const QString wholeNumber = u"奖励金额须为1至9位的整数"_s;
    QTest::newRow("add with empty amount")
        << add << u"张三"_s << u"奖"_s << true << false << u"2017A"_s << wholeNumber << QString() << u""_s;
    QTest::newRow("change with a decimal amount")
        << change << u"张三"_s << u"奖"_s << true << true << u"2017A"_s << wholeNumber << QString() << u"12.5"_s;
    // A teacher picked and 添加奖励 pressed at once: the level and its amount are there, the name is not.
    const QString awardName = u"请输入奖励名称"_s;
    QTest::newRow("add without award name")
        << add << u"张三"_s << QString() << true << false << u"2017A"_s << awardName << QString() << QString();
    QTest::newRow("add with spaces for an award name")
        << add << u"张三"_s << u"  　"_s << true << false << u"2017A"_s << awardName << QString() << QString();
    QTest::newRow("change without award name")
        << change << u"张三"_s << QString() << true << true << u"2017A"_s << awardName << QString() << QString();
}

void TestAwardPage::refusals()
{
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(QString, awardName);
    QFETCH(bool, level);
    QFETCH(bool, rowSelected);
    QFETCH(QString, semester);
    QFETCH(QString, notice);
    QFETCH(QString, messageBox);
    QFETCH(QString, amount);

    LoggedIn f;
    QVERIFY(f.ok);
    f.addAwardRow(u"张三"_s, u"100"_s);
    // Reads first so selectRow has a row to pick.
    QVERIFY(f.readAwards());
    if (rowSelected)
        f.selectRow(0);
    f.edit().编辑框_姓名_奖励->setText(name);
    f.edit().编辑框_奖励名称->setText(awardName);
    if (!level)
        f.edit().组合框_奖励等级->setCurrentIndex(-1);
    f.edit().编辑框_年度固定_奖励->setText(semester);
    if (!amount.isNull())
        f.edit().编辑框_奖励金额->setText(amount);
    const QList<QStringList> before = f.awardRows();

    QSignalSpy notices(&f.context(), &ClientContext::noticeShown);
    f.find<QPushButton>(button)->click();
    // A refusal that uses a box shows no notice at all.
    QCOMPARE(notices.size(), notice.isEmpty() ? 0 : 1);
    if (!notice.isEmpty())
        QCOMPARE(notices[0][0].toString(), notice);
    QCOMPARE(f.dialogs.shown(), messageBox.isEmpty() ? QStringList() : QStringList{messageBox});
    // A read goes through the same queue: any write sent before it would show now.
    QVERIFY(f.readAwards());
    // The server's rows are exactly as before the click.
    QCOMPARE(f.awardRows(), before);
}

void TestAwardPage::changeUpdatesSelectedRow()
{
    LoggedIn f;
    QVERIFY(f.ok);
    f.addAwardRow(u"李四"_s, u"300"_s);
    f.addAwardRow(u"张三"_s, u"100"_s);
    QVERIFY(f.readAwards());
    // Row 1 is 张三's, id 2, entered after 李四's.
    f.selectRow(1);
    QCOMPARE(f.edit().编辑框_姓名_奖励->text(), u"张三"_s);
    QCOMPARE(f.edit().组合框_职务_奖励->currentText(), u"教研组长"_s);
    QCOMPARE(f.edit().编辑框_奖励名称->text(), u"优质课"_s);
    QCOMPARE(f.edit().组合框_奖励等级->currentText(), u"市级一等奖"_s);
    QCOMPARE(f.edit().编辑框_奖励金额->text(), u"100"_s);
    QCOMPARE(f.edit().编辑框_年度固定_奖励->text(), u"2017A"_s);

    // The trailing "A" is dropped as the digit was in the add test, so the row keeps the name 张三.
    f.edit().编辑框_姓名_奖励->setText(u"张三A"_s);
    f.edit().编辑框_奖励名称->setText(u"说课'一等'"_s);
    f.edit().组合框_奖励等级->setCurrentIndex(0);
    // Picking the first level also sets its amount, 800, which is what is stored.
    Q_EMIT f.edit().组合框_奖励等级->activated(0);
    f.awardPage().按钮_修改奖励_异步->click();
    QTRY_COMPARE(f.edit().编辑框_姓名_奖励->text(), QString());
    QTRY_COMPARE(f.awardRows()[1][3], u"说课'一等'"_s);
    QCOMPARE(f.awardRows()[1], (QStringList{u"2"_s, u"张三"_s, u"教研组长"_s, u"说课'一等'"_s, u"国家级一等奖"_s,
                                            u"800"_s, u"2017A"_s, u"张三"_s}));
    // Only the selected id changed; 李四's row keeps its award name.
    QCOMPARE(f.awardRows()[0][3], u"优质课"_s);
    // The table is read again after the change: it shows what was stored.
    QTRY_COMPARE(f.model().cell(1, 3), u"说课'一等'"_s);
}

void TestAwardPage::changeWithoutLevelSendsEmptyLevel()
{
    LoggedIn f;
    QVERIFY(f.ok);
    f.addAwardRow(u"张三"_s, u"100"_s);
    QVERIFY(f.readAwards());
    f.selectRow(0);
    // No level chosen: the change stores an empty level but keeps the amount box's 100.
    f.edit().组合框_奖励等级->setCurrentIndex(-1);
    f.awardPage().按钮_修改奖励_异步->click();
    QTRY_COMPARE(f.awardRows()[0][4], QString());
    QCOMPARE(f.awardRows()[0][5], u"100"_s);
}

void TestAwardPage::readWhileDisconnected()
{
    AwardFixture f;
    // The table holds one injected row before the read.
    f.context().session().router().messageReceived(gbk::encode(u"1$$张三$$教师$$奖$$一等奖$$100$$2017A$$张三$$"_s));
    f.awardPage().分组框_添加修改_名单1->编辑框_姓名_奖励->setText(u"张三"_s);
    QSignalSpy notices(&f.context(), &ClientContext::noticeShown);
    f.awardPage().按钮_读取奖励全表->click();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices[0][0].toString(), u"服务器断开，请按“重新连接”按钮"_s);
    // The read cannot be sent, yet it still empties the table and clears the name box.
    QCOMPARE(f.awardPage().model().rowCount(), 0);
    QCOMPARE(f.awardPage().分组框_添加修改_名单1->编辑框_姓名_奖励->text(), QString());
}

void TestAwardPage::writeWithoutServerIsNotSaved_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("添加奖励") << u"按钮_添加奖励_异步"_s;
    QTest::newRow("修改奖励") << u"按钮_修改奖励_异步"_s;
    QTest::newRow("删除奖励") << u"按钮_删除奖励_异步"_s;
}

// With the server gone a write says at once that nothing was saved and the table stays as it is;
// once the client is back by itself, 读取奖励表 and the sort buttons show the rows again.
void TestAwardPage::writeWithoutServerIsNotSaved()
{
    QFETCH(QString, button);
    LoggedIn f;
    QVERIFY(f.ok);
    const WindowDriver driver(f.app->window());
    f.addAwardRow(u"张三"_s, u"100"_s);
    f.addAwardRow(u"张三"_s, u"800"_s, u"2017A"_s, u"张三"_s, u"国家级一等奖"_s);
    QVERIFY(f.readAwards());
    f.selectRow(0);
    const QList<QStringList> stored = f.awardRows();
    // Short retry delays let the client's own reconnection attempts reach the restarted server
    // within the 15-second wait below.
    f.context().timings().retryFirst = 100;
    f.context().timings().retryLongest = 200;
    f.server().stop();
    // Waits until the session has seen the server go.
    QTRY_COMPARE(f.context().session().state().connected, 0);

    auto *teachers = driver.find<QListWidget>(u"列表框_教师姓名选择"_s);
    // Picking the teacher fills the name, so an add is not refused for a missing name.
    teachers->setCurrentItem(teachers->findItems(u"张三"_s, Qt::MatchExactly).value(0));
    f.edit().编辑框_奖励名称->setText(u"优秀论文"_s);
    // Answers yes in advance, for the delete's confirmation.
    f.dialogs.answerConfirm(true);
    QSignalSpy notices(&f.context(), &ClientContext::noticeShown);
    driver.click(button);
    for (const QList<QVariant> &notice : std::as_const(notices))
        QVERIFY2(!notice[0].toString().contains(u"已发送"_s), qPrintable(notice[0].toString()));
    auto *label = driver.find<QLabel>(u"透明标签_异步发送提示"_s);
    QCOMPARE(label->text(), u"没有连接服务器，刚才的修改没有保存。连接恢复后请再做一次。"_s);
    // The table keeps both rows.
    QCOMPARE(f.model().rowCount(), 2);

    QVERIFY(f.server().start());
    QSignalSpy greeted(&f.context().session().search(), &AwardSearch::semestersRefilled);
    // The fields hold the restarted server's address and port.
    driver.find<QLineEdit>(u"IP编辑框_服务器ip"_s)->setText(u"127.0.0.1"_s);
    driver.find<QLineEdit>(u"编辑框_端口"_s)->setText(QString::number(f.server().port()));
    QVERIFY(greeted.wait(15000));
    // Nothing from the failed write reached the server.
    QCOMPARE(f.awardRows(), stored);
    QVERIFY(f.readAwards());
    QCOMPARE(f.model().rowCount(), 2);
    QSignalSpy shown(&f.context().session().router(), &ReplyRouter::awardsArrived);
    driver.find<QRadioButton>(u"单选框_排序奖励等级"_s)->click();
    QVERIFY(shown.wait(10000));
    QCOMPARE(f.model().rowCount(), 2);
    // Sorted by level, 国家级一等奖 with 800 comes first.
    QCOMPARE(f.model().cell(0, 5), u"800"_s);
}

void TestAwardPage::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("是 deletes and reads again") << true;
    QTest::newRow("否 keeps the row") << false;
}

// 删除奖励 names the row and asks; after the delete the table is read again at once.
void TestAwardPage::deleteAsksFirst()
{
    QFETCH(bool, yes);
    LoggedIn f;
    QVERIFY(f.ok);
    f.addAwardRow(u"张三"_s, u"100"_s);
    f.addAwardRow(u"张三"_s, u"200"_s);
    QVERIFY(f.readAwards());
    f.selectRow(0);
    f.dialogs.answerConfirm(yes);
    QSignalSpy notices(&f.context(), &ClientContext::noticeShown);
    f.awardPage().按钮_删除奖励_异步->click();
    // The question names the teacher, the award name, the level and the row's ID.
    QCOMPARE(f.dialogs.shown(), QStringList{u"确定删除 张三 的奖励“优质课”（市级一等奖，ID 1）吗？"_s});
    if (!yes) {
        // The read is a barrier: a delete sent anyway would have shown by now.
        QVERIFY(f.readAwards());
        QCOMPARE(f.awardRows().size(), 2);
        QCOMPARE(f.model().rowCount(), 2);
        QCOMPARE(notices.size(), 0);
        return;
    }
    QCOMPARE(notices.size(), 1);
    // One notice: the delete is sent and the table is read again.
    QCOMPARE(notices[0][0].toString(), u"删除已发送，奖励表已重新读取"_s);
    QTRY_COMPARE(f.model().rowCount(), 1);
    // Only row 2 remains.
    QCOMPARE(f.model().cell(0, 0), u"2"_s);
    QCOMPARE(f.awardRows().size(), 1);
}

void TestAwardPage::pickingTeacherSelectsTheirPost_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("post");
    QTest::newRow("张三") << u"张三"_s << u"教导处主任"_s;
    QTest::newRow("李四") << u"李四"_s << u"教研组长"_s;
}

// The post comes from this semester's roster; the roster page sees none of that read.
void TestAwardPage::pickingTeacherSelectsTheirPost()
{
    QFETCH(QString, name);
    QFETCH(QString, post);
    LoggedIn f;
    QVERIFY(f.ok);
    QComboBox *posts = f.edit().组合框_职务_奖励;
    // The post differs before the pick, so the pick is what changes it.
    QVERIFY(posts->currentText() != post);
    auto *teachers = f.find<QListWidget>(u"列表框_教师姓名选择"_s);
    const QList<QListWidgetItem *> items = teachers->findItems(name, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    teachers->setCurrentItem(items.first());
    QCOMPARE(f.edit().编辑框_姓名_奖励->text(), name);
    // QTRY because the post arrives with a later reply.
    QTRY_COMPARE(posts->currentText(), post);
    // The roster table stays empty: that read does not fill it.
    QCOMPARE(f.find<QTableView>(u"超级列表框_名单全表"_s)->model()->rowCount(), 0);
}

void TestAwardPage::selectingRowWithUnknownLevel()
{
    LoggedIn f;
    QVERIFY(f.ok);
    f.addAwardRow(u"张三"_s, u"33"_s, u"2017A"_s, u"张三"_s, u"已取消的等级"_s);
    QVERIFY(f.readAwards());
    // Level 4 is chosen before selecting the row.
    f.edit().组合框_奖励等级->setCurrentIndex(4);
    f.selectRow(0);
    // The row's level is not in the list, so the choice stays at 4 while the amount box takes the
    // row's 33.
    QCOMPARE(f.edit().组合框_奖励等级->currentIndex(), 4);
    QCOMPARE(f.edit().编辑框_奖励金额->text(), u"33"_s);
}

void TestAwardPage::malformedIdIsNotSent()
{
    LoggedIn f;
    QVERIFY(f.ok);
    f.addAwardRow(u"张三"_s, u"100"_s);
    f.context().session().router().messageReceived(
        gbk::encode(u"1 or 1=1$$张三$$教师$$奖$$一等奖$$100$$2017A$$张三$$"_s));
    f.selectRow(0);
    QSignalSpy notices(&f.context(), &ClientContext::noticeShown);
    f.awardPage().按钮_删除奖励_异步->click();
    QCOMPARE(notices.size(), 1);
    // The delete is refused on the client with a notice.
    QCOMPARE(notices[0][0].toString(), u"所选条目的ID无效"_s);
    QVERIFY(f.readAwards());
    // The read confirms nothing was deleted.
    QCOMPARE(f.awardRows().size(), 1);
}

void TestAwardPage::editButtonsOnlyWithOwnRecords()
{
    LoggedIn f;
    QVERIFY(f.ok);
    f.addAwardRow(u"张三"_s, u"100"_s);
    f.addAwardRow(u"李四"_s, u"50"_s, u"2017A"_s, u"李四"_s);
    AwardPage &page = f.awardPage();

    f.searchPanel().单选框_所有录入者->click();
    QVERIFY(f.readAwards());
    QCOMPARE(f.model().rowCount(), 2);
    // With every author shown, the edit buttons are hidden.
    QVERIFY(page.按钮_修改奖励_异步->isHidden());

    // 登录 brings the edit buttons back: from then on the list holds the user's records only.
    f.app->window().navigate(NavigationItem::Login);
    // Going through the login page and pressing 按钮_子夹4 brings them back.
    f.app->window().按钮_子夹4->click();
    QVERIFY(!page.按钮_修改奖励_异步->isHidden());
    QVERIFY(!page.按钮_删除奖励_异步->isHidden());
    QVERIFY(f.readAwards());
    QCOMPARE(f.model().rowCount(), 1);
    QCOMPARE(f.model().cell(0, 7), u"张三"_s);

    // The server's refusal reaches the user as one line of plain text.
    QLabel *notice = f.app->window().透明标签_异步发送提示;
    // Plain text, so the server's words are never read as markup.
    QCOMPARE(notice->textFormat(), Qt::PlainText);
    QSignalSpy notices(&f.context(), &ClientContext::noticeShown);
    f.context().session().router().messageReceived(gbk::encode(u"操作被拒绝：只能修改或删除自己录入的奖励"_s));
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notice->text(), u"操作被拒绝：只能修改或删除自己录入的奖励"_s);
}

void TestAwardPage::statistics_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<bool>("rosterRead");
    QTest::addColumn<QString>("text");

    QTest::newRow("100 + 200 + 50")
        << QStringList{u"100"_s, u"200"_s, u"50"_s} << false
        << u"张三\t 在 \t2017—2018学年秋季学期（2017A）\t 中共获得 \t3\t 个奖项，共计\t350\t 元。"_s;
    QTest::newRow("150.5, empty and non-numeric")
        << QStringList{u"150.5"_s, QString(), u"一百"_s} << false
        << u"张三\t 在 \t2017—2018学年秋季学期（2017A）\t 中共获得 \t3\t 个奖项，共计\t150\t 元。"_s;
    // The roster read widens the award read to everyone; the line still counts the teacher it names.
    QTest::newRow("after a roster read")
        << QStringList{u"100"_s, u"200"_s} << true
        << u"张三\t 在 \t2017—2018学年秋季学期（2017A）\t 中共获得 \t2\t 个奖项，共计\t300\t 元。"_s;
}

void TestAwardPage::statistics()
{
    QFETCH(QStringList, amounts);
    QFETCH(bool, rosterRead);
    QFETCH(QString, text);

    LoggedIn f;
    QVERIFY(f.ok);
    for (const QString &amount : amounts)
        f.addAwardRow(u"张三"_s, amount);
    // Entered by 张三, so a read of every teacher includes it.
    f.addAwardRow(u"李四"_s, u"1000"_s);
    QListWidget *teachers = f.searchPanel().列表框_教师姓名选择;
    // Picking 张三 makes the read and the statistics line about him.
    teachers->setCurrentItem(teachers->findItems(u"张三"_s, Qt::MatchExactly)[0]);
    // There is no line until a read.
    QCOMPARE(f.statistics()->text(), QString());
    if (rosterRead)
        f.find<QPushButton>(u"按钮_读取名单全表"_s)->click();
    QVERIFY(f.readAwards());
    // After the roster read, 李四's row is in the table as well.
    QCOMPARE(f.model().rowCount(), amounts.size() + (rosterRead ? 1 : 0));
    // One sentence on the screen, the eight cells on the clipboard.
    const QString shown = f.statistics()->text();
    // The label joins the clipboard text's cells with single spaces and carries U+2060 word
    // joiners, which are removed before comparing.
    QCOMPARE(QString(shown).remove(QChar(0x2060)), QString(text).replace(u'\t', u' ').simplified());
    // However narrow the label, its lines break only at spaces ("个奖项" stays whole).
    for (int width = 40; width <= 400; width += 20) {
        QTextLayout layout(shown, f.statistics()->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QList<QTextLine> lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(line);
        }
        layout.endLayout();
        for (qsizetype at = 0; at + 1 < lines.size(); ++at) {
            const QTextLine &line = lines[at];
            QVERIFY2(shown.at(line.textStart() + line.textLength() - 1) == u' ',
                     qPrintable(u"%1 px: %2"_s.arg(width).arg(shown.mid(line.textStart(), line.textLength()))));
        }
    }
    // The copy button shows whenever the line is filled.
    QVERIFY(!f.awardPage().分组框4->按钮_复制统计文本->isHidden());

    f.awardPage().分组框4->按钮_复制统计文本->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

void TestAwardPage::statisticsHiddenOutsideTheSemester()
{
    LoggedIn f;
    QVERIFY(f.ok);
    f.addAwardRow(u"张三"_s, u"100"_s);
    SearchPanel &search = f.searchPanel();
    QPushButton *copy = f.awardPage().分组框4->按钮_复制统计文本;
    QVERIFY(copy->isHidden());
    search.列表框_教师姓名选择->setCurrentItem(search.列表框_教师姓名选择->findItems(u"张三"_s, Qt::MatchExactly)[0]);
    // Two ways to leave the current semester: picking the first entry of the year choice, and
    // choosing every year.
    const QList<std::function<void()>> choices{[&] {
                                                   search.组合框_年度一年选择_搜索->setCurrentIndex(0);
                                                   Q_EMIT search.组合框_年度一年选择_搜索->activated(0);
                                               },
                                               [&] { search.单选框_全部学年->click(); }};
    for (const auto &choose : choices) {
        QVERIFY(f.readAwards());
        QVERIFY(!copy->isHidden());
        // Preset so the test can see the clipboard being cleared.
        QGuiApplication::clipboard()->setText(u"别的内容"_s);
        choose();
        QVERIFY(f.readAwards());
        QCOMPARE(f.statistics()->text(), QString());
        QVERIFY(copy->isHidden());
        // Leaving the semester clears the line, hides the button and empties the clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        f.context().session().search().refillSemesters(u"2017A"_s); // back to the current semester
        f.context().session().search().showSemester(u"2017A"_s);
    }
}

void TestAwardPage::exportWritesShownRows()
{
    LoggedIn f;
    QVERIFY(f.ok);
    f.addAwardRow(u"张三"_s, u"100"_s);
    f.addAwardRow(u"李四"_s, u"70"_s);
    QVERIFY(f.readAwards());

    // The first dialog opens in the documents folder (at home without one); a cancelled one
    // writes and says nothing.
    f.awardPage().按钮_导出表格->click();
    // A cancelled dialog writes nothing and shows no message.
    QVERIFY(f.dialogs.shown().isEmpty());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QDir first(QFileInfo(documents).isDir() ? documents : QDir::homePath());
    QCOMPARE(f.dialogs.saveSuggestions().last(), first.filePath(u"奖励列表.xlsx"_s));

    QTemporaryDir folder;
    // Given without an extension, the name gets ".xlsx" added.
    f.dialogs.answerSaveFileName(folder.filePath(u"本学期奖励"_s));
    f.awardPage().按钮_导出表格->click();
    const QString path = folder.filePath(u"本学期奖励.xlsx"_s);
    QCOMPARE(f.dialogs.shown().size(), 1);
    // The message shows the path with the platform's separators.
    QVERIFY(f.dialogs.shown()[0].contains(QDir::toNativeSeparators(path)));

    // From then on it opens in the folder last used, in this run and the next.
    f.awardPage().按钮_导出表格->click();
    QCOMPARE(f.dialogs.saveSuggestions().last(), folder.filePath(u"奖励列表.xlsx"_s));
    // The folder last used is stored in the settings file, next to the server address.
    QCOMPARE(QDir(readSetting(f.context().session().settingsPath(), u"@1/@6/@1"_s)), QDir(folder.path()));
    QCOMPARE(readSetting(f.context().session().settingsPath(), u"@1/@2/@1"_s), u"127.0.0.1"_s);

    const XlsxSheet sheet = readXlsxSheet(path);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    // A header row and the two rows shown.
    QCOMPARE(sheet.rows.size(), 3);
    QCOMPARE(sheet.rows[0][5], u"奖金(元)"_s);
    QCOMPARE(sheet.rows[1], f.modelRow(0));
    QCOMPARE(sheet.rows[2], f.modelRow(1));
    // Amounts are written as number cells, not text.
    QVERIFY(sheet.numberCells[2][5]);
}

void TestAwardPage::sortShowsAtOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("names"); // column 姓名 from the top
    // Entered 张三 (市级一等奖), 李四 (国家级一等奖), 王五 (区级二等奖).
    QTest::newRow("姓名, in pinyin") << u"单选框_排序姓名"_s << QStringList{u"李四"_s, u"王五"_s, u"张三"_s};
    // 工作类别表 lists 国家级一等奖 before 市级一等奖 before 区级二等奖.
    QTest::newRow("奖励等级, as 工作类别表 lists them")
        << u"单选框_排序奖励等级"_s << QStringList{u"李四"_s, u"张三"_s, u"王五"_s};
}

// A sort choice reorders the rows on show without "读取奖励表", and leaves the edit fields alone.
void TestAwardPage::sortShowsAtOnce()
{
    QFETCH(QString, button);
    QFETCH(QStringList, names);
    LoggedIn f;
    QVERIFY(f.ok);
    f.addAwardRow(u"张三"_s, u"100"_s);
    f.addAwardRow(u"李四"_s, u"800"_s, u"2017A"_s, u"张三"_s, u"国家级一等奖"_s);
    f.addAwardRow(u"王五"_s, u"50"_s, u"2017A"_s, u"张三"_s, u"区级二等奖"_s);
    QVERIFY(f.readAwards());
    // Row 1 is 李四's, as rows read by default come in id order.
    f.selectRow(1);
    // An edited field, to show that a sort keeps what was typed.
    f.edit().编辑框_奖励名称->setText(u"论文"_s);
    QSignalSpy shown(&f.context().session().router(), &ReplyRouter::awardsArrived);

    f.find<QRadioButton>(button)->click();
    QVERIFY(shown.wait(10000));
    QStringList column;
    for (int row = 0; row < f.model().rowCount(); ++row)
        column.append(f.model().cell(row, 1));
    QCOMPARE(column, names);
    QCOMPARE(f.edit().编辑框_姓名_奖励->text(), u"李四"_s);
    QCOMPARE(f.edit().编辑框_奖励名称->text(), u"论文"_s);
}

// After 重新连接 the sort buttons show the order the next read uses.
void TestAwardPage::sortButtonsShowTheOrderAfterReconnecting()
{
    LoggedIn f;
    QVERIFY(f.ok);
    f.addAwardRow(u"张三"_s, u"100"_s);
    f.addAwardRow(u"张三"_s, u"800"_s, u"2017A"_s, u"张三"_s, u"国家级一等奖"_s);
    SearchPanel &search = f.searchPanel();
    search.单选框_排序奖励等级->click();
    QSignalSpy refilled(&f.context().session().search(), &AwardSearch::semestersRefilled);
    QVERIFY(f.reconnect());
    // The search lists are refilled after the new greeting; only then do the buttons show the kept
    // choice.
    QVERIFY(refilled.wait(10000));
    QVERIFY(search.单选框_排序奖励等级->isChecked());
    QVERIFY(!search.单选框_排序id->isChecked());
    QVERIFY(f.readAwards());
    // The 800 row comes first, so the level order was used.
    QCOMPARE(f.model().cell(0, 5), u"800"_s);
}

// The award sort is no order of the roster: 读取更新 on 人员名单 still reads the roster.
void TestAwardPage::awardSortLeavesTheRosterAlone()
{
    LoggedIn f;
    QVERIFY(f.ok);
    const WindowDriver driver(f.app->window());
    f.searchPanel().单选框_排序奖励等级->click();
    f.app->window().showPage(Page::Roster);
    QSignalSpy notices(&f.context(), &ClientContext::noticeShown);
    QSignalSpy roster(&f.context().session().router(), &ReplyRouter::rosterArrived);
    driver.click(u"按钮_读取名单全表"_s);
    QVERIFY(roster.wait(10000));
    // Both roster teachers are shown.
    QTRY_COMPARE(f.find<QTableView>(u"超级列表框_名单全表"_s)->model()->rowCount(), 2);
    for (const QList<QVariant> &notice : std::as_const(notices))
        QVERIFY2(!notice[0].toString().contains(u"拒绝"_s), qPrintable(notice[0].toString()));
}

// The buttons of the page keep their places whether the statistics line shows, and whether the
// edit buttons are shown (责任录入者) or not (全部录入者).
void TestAwardPage::buttonsStayPut()
{
    LoggedIn f;
    QVERIFY(f.ok);
    QVERIFY(f.showAtDefaultSize());
    MainWindow &window = f.app->window();
    f.addAwardRow(u"张三"_s, u"100"_s);
    f.addAwardRow(u"李四"_s, u"70"_s, u"2017A"_s, u"李四"_s);
    const WindowDriver driver(window);
    const QStringList always{u"按钮_读取奖励全表"_s, u"按钮_导出表格"_s, u"按钮_奖励汇总"_s};
    const QStringList editing{u"按钮_添加奖励_异步"_s, u"按钮_修改奖励_异步"_s, u"按钮_删除奖励_异步"_s};
    const auto places = [&](const QStringList &names) {
        // Flushes pending layout requests so the places reflect the last step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QMap<QString, QRect> found;
        for (const QString &name : names) {
            auto *button = f.find<QPushButton>(name);
            // Hidden buttons are left out; only visible ones are compared.
            if (button->isVisible())
                found.insert(name, QRect(button->mapTo(&window, QPoint()), button->size()));
        }
        return found;
    };
    const QMap<QString, QRect> start = places(always + editing);
    // At the start all six buttons show, since only the user's own records are listed.
    QCOMPARE(start.size(), 6);

    const QList<std::pair<QString, std::function<void()>>> steps{
        {u"statistics line"_s,
         [&] {
             driver.pickInList(u"列表框_教师姓名选择"_s, u"张三"_s);
             QVERIFY(f.readAwards());
             QVERIFY(f.awardPage().分组框4->按钮_复制统计文本->isVisible());
         }},
        {u"全部录入者"_s, [&] { f.searchPanel().单选框_所有录入者->click(); }},
        {u"全部录入者 read"_s, [&] { QVERIFY(f.readAwards()); }},
        {u"no statistics"_s,
         [&] {
             f.searchPanel().单选框_全部教师->click();
             f.searchPanel().单选框_全部学年->click();
             QVERIFY(f.readAwards());
             QVERIFY(!f.awardPage().分组框4->按钮_复制统计文本->isVisible());
         }},
        {u"责任录入者"_s, [&] { f.searchPanel().单选框_负责录入者->click(); }},
    };
    for (const auto &[state, step] : steps) {
        step();
        const QMap<QString, QRect> now = places(always + editing);
        for (auto at = now.cbegin(); at != now.cend(); ++at)
            QVERIFY2(at.value() == start[at.key()], qPrintable(u"%1 moved with %2"_s.arg(at.key(), state)));
        for (const QString &name : always)
            QVERIFY2(now.contains(name), qPrintable(name + u" hidden with "_s + state));
    }
}

// At the window's default size the read shows every column from ID on, and a long statistics
// line does not widen the window.
void TestAwardPage::tableFitsTheDefaultWindow()
{
    LoggedIn f;
    QVERIFY(f.ok);
    QVERIFY(f.showAtDefaultSize());
    MainWindow &window = f.app->window();
    // Forty rows with a long level name.
    for (int i = 0; i < 40; ++i)
        f.addAwardRow(u"张三"_s, u"100"_s, u"2017A"_s, u"张三"_s, u"区级优秀教学设计比赛一等奖"_s);
    QListWidget *teachers = f.searchPanel().列表框_教师姓名选择;
    teachers->setCurrentItem(teachers->findItems(u"张三"_s, Qt::MatchExactly)[0]);
    QVERIFY(f.readAwards());
    QVERIFY(!f.statistics()->text().isEmpty());
    // Whatever the new text asks of the layouts is done once no layout request is pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    // The window keeps its size after the read.
    QCOMPARE(window.size(), QSize(927, 719));
    QTableView *table = f.awardPage().超级列表框_奖励全表;
    QCOMPARE(table->horizontalScrollBar()->value(), 0);
    // A maximum of 0 means no horizontal scrolling: every column fits.
    QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(table->columnViewportPosition(0), 0);
}

// However narrow the window, every choice of the edit groups shows its longest entry whole.
void TestAwardPage::choicesShowTheirLongestEntry()
{
    LoggedIn f;
    QVERIFY(f.ok);
    MainWindow &window = f.app->window();
    window.resize(640, 480); // the window takes no less than its layouts need
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<std::pair<Page, QString>> choices{{Page::Awards, u"组合框_职务_奖励"_s},
                                                  {Page::Awards, u"组合框_奖励等级"_s},
                                                  {Page::Roster, u"组合框_职务"_s},
                                                  {Page::Roster, u"组合框_学科组"_s},
                                                  {Page::Roster, u"组合框_兼任"_s}};
    for (const auto &[page, name] : choices) {
        window.showPage(page);
        auto *combo = f.find<QComboBox>(name);
        QVERIFY2(combo && combo->count() > 0, qPrintable(name));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        int longest = 0;
        for (int at = 0; at < combo->count(); ++at)
            longest = std::max(longest, combo->fontMetrics().horizontalAdvance(combo->itemText(at)));
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.rect = QRect(QPoint(), combo->size());
        // The text area of the combo, as the style computes it for the combo's current size.
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        QVERIFY2(field.width() >= longest, qPrintable(u"%1: %2 < %3"_s.arg(name).arg(field.width()).arg(longest)));
    }
    // The boxes beside them keep their room: a semester code whole, an award name of a few words.
    window.showPage(Page::Awards);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QLineEdit *year = f.edit().编辑框_年度固定_奖励;
    // The semester box is wider than a whole semester code.
    QVERIFY(year->width() > year->fontMetrics().horizontalAdvance(u"2017A"_s));
    QLineEdit *awardName = f.edit().编辑框_奖励名称;
    QVERIFY(awardName->width() >= awardName->fontMetrics().horizontalAdvance(u"优秀教学设计"_s));
}

QTEST_MAIN(TestAwardPage)
#include "tst_awardpage.moc"
