/*
 * Drives a RosterPage built on a ClientContext with no server connected, feeding it replies
 * through showRosterReply or the session's reply router and pressing its buttons with QTest. Each
 * test starts from init, which sets the current semester to 2017A, fills the 年度 box, loads the
 * work-category choices and only then starts a spy on noticeShown. ScriptedDialogs records the
 * message boxes shown and answers confirmations as scripted. Assertions read the table model, the
 * edit group's widgets, the spy and the dialogs' record. The last test builds a whole ClientApp to
 * check how navigation and reads empty the table and the name boxes.
 */
#include "clientapp.h"
#include "clientcontext.h"
#include "clientfixture.h"
#include "gbk.h"
#include "initializationpage.h"
#include "mainwindow.h"
#include "protocol.h"
#include "replyrouter.h"
#include "namelistgroup.h"
#include "rostereditgroup.h"
#include "rosterpage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

// The roster page on its own, without a server: what it shows and how it refuses input.
class TestRosterPage final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void refusals_data();
    void refusals();
    void nameStaysDuringThePause_data();
    void nameStaysDuringThePause();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void modifySaysRightStays_data();
    void modifySaysRightStays();
    void rosterReplyAppendsLines();
    void selectingALineFillsTheGroup();
    void workCategoriesFillTheCombos();
    void nameRepliesAppendToTheHiddenList();
    void duplicateReplyIsShown();
    void tableEmptiedOnRequest();

private:
    // Column 1 of this model is the name column: selectRow and the 李四 check both index it.
    QAbstractItemModel &model() { return *m_page->超级列表框_名单全表->model(); }
    RosterEditGroup &edit() { return *m_page->分组框_添加修改_名单; }
    void selectRow(int row);

    std::unique_ptr<ClientFixture> m_fixture;
    std::unique_ptr<ClientContext> m_context;
    std::unique_ptr<RosterPage> m_page;
    // Created last in init, so it records only the notices raised by a test's own actions.
    std::unique_ptr<QSignalSpy> m_notices;
};

namespace {

// Every button press in these tests shows this first, because nothing is connected; a refusal's
// own notice follows it, while a reply fed in directly shows none.
const QString Disconnected = u"服务器断开，请按“重新连接”按钮"_s;
const QString OtherSemester = u"非本学期的不能被修改"_s;

// Two lines: id 7 of 2017A and id 8 of 2016B.
QByteArray twoLines()
{
    return gbk::encode(u"7◆◆张三◆◆教导处主任◆◆数学组◆◆班主任◆◆2017A◆◆王五◆◆有◆◆x◆◆"
                       u"8◆◆李四◆◆不在列表◆◆综合组◆◆◆◆2016B◆◆王五◆◆无◆◆◆◆");
}

QByteArray workCategories()
{
    // Ten values make two rows of five, each value followed by AA. 职务 takes a row's first value,
    // 学科组 its second and 兼任 its third, and empty values are skipped, so 职务 offers 教导处主任 and 非职务教师
    // and 兼任 offers 班主任 and 无.
    const QStringList values{u"教导处主任"_s, u"数学组"_s, u"班主任"_s, u"一等奖"_s, u"300"_s,
                             u"非职务教师"_s, u"综合组"_s, u"无"_s,     {},          {}};
    return gbk::encode(values.join(u"AA"_s) + u"AA"_s);
}

} // namespace

void TestRosterPage::init()
{
    m_fixture = std::make_unique<ClientFixture>();
    m_context = std::make_unique<ClientContext>(m_fixture->runDirectory(), m_fixture->dialogs);
    // Set before the page is built, so the semester check compares 2017A with each line's 年度.
    m_context->session().state().currentSemester = u"2017A"_s;
    m_page = std::make_unique<RosterPage>(*m_context);
    edit().编辑框_年度固定->setText(u"2017A"_s);
    // Passing through the router, as a server reply would, fills the combos that
    // selectingALineFillsTheGroup expects.
    m_context->session().router().messageReceived(workCategories());
    m_notices = std::make_unique<QSignalSpy>(m_context.get(), &ClientContext::noticeShown);
}

void TestRosterPage::cleanup()
{
    // Torn down in reverse order: the spy watches the context and the page was built on it, so
    // both must go before the context does.
    m_notices.reset();
    m_page.reset();
    m_context.reset();
    m_fixture.reset();
}

void TestRosterPage::selectRow(int row)
{
    // Making an index current is what fills the edit group; no click is needed.
    m_page->超级列表框_名单全表->setCurrentIndex(model().index(row, 1));
}

void TestRosterPage::refusals_data()
{
    QTest::addColumn<QString>("button");
    // -1 leaves the table without a current line, so the checks that need one refuse.
    QTest::addColumn<int>("selectedRow"); // -1: no line
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("notice");     // after the disconnection notice; empty: none
    QTest::addColumn<QString>("messageBox"); // empty: none

    const QString add = u"按钮_添加信息_异步"_s;
    const QString modify = u"按钮_修改信息_异步"_s;
    const QString remove = u"按钮_删除信息_异步"_s;
    QTest::newRow("add, empty name") << add << -1 << QString() << u"请输入姓名"_s << QString();
    QTest::newRow("add, Latin letters only") << add << -1 << u"abc"_s << u"姓名为汉字"_s << QString();
    QTest::newRow("add, leading ASCII shifts the pairs") << add << -1 << u"a安"_s << u"姓名为汉字"_s << QString();
    QTest::newRow("modify, other semester before the name") << modify << 1 << QString() << QString() << OtherSemester;
    QTest::newRow("modify, empty name") << modify << 0 << QString() << u"请输入姓名"_s << QString();
    // The name check comes before the line check: abc is refused as not Chinese although no line
    // is chosen.
    QTest::newRow("modify, name before the line") << modify << -1 << u"abc"_s << u"姓名为汉字"_s << QString();
    QTest::newRow("modify, no line") << modify << -1 << u"张三"_s << u"先选中要修改的条目"_s << QString();
    QTest::newRow("delete, other semester") << remove << 1 << QString() << QString() << OtherSemester;
    QTest::newRow("delete, no line") << remove << -1 << QString() << u"先选中要删除的条目"_s << QString();
}

void TestRosterPage::refusals()
{
    QFETCH(QString, button);
    QFETCH(int, selectedRow);
    QFETCH(QString, typedName);
    QFETCH(QString, notice);
    QFETCH(QString, messageBox);

    // Lines are loaded first so that selectRow has rows to pick.
    m_page->showRosterReply(twoLines());
    if (selectedRow >= 0)
        selectRow(selectedRow);
    edit().编辑框_姓名->setText(typedName);
    // Found by object name, so each button's objectName must equal the string in the data.
    auto *pressed = m_page->findChild<QPushButton *>(button);
    QVERIFY(pressed);
    QTest::mouseClick(pressed, Qt::LeftButton);

    QStringList expectedNotices{Disconnected};
    if (!notice.isEmpty())
        expectedNotices.append(notice);
    QStringList shown;
    for (const QList<QVariant> &call : *m_notices)
        shown.append(call.at(0).toString());
    QCOMPARE(shown, expectedNotices);
    QCOMPARE(m_fixture->dialogs.shown(), messageBox.isEmpty() ? QStringList() : QStringList{messageBox});
    // A refused press must not start the button pause.
    QVERIFY2(pressed->isEnabled(), "a refused action does not pause its button");
}

void TestRosterPage::nameStaysDuringThePause_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("duringPause");

    QTest::newRow("add shows the cleaned name") << u"按钮_添加信息_异步"_s << u"张三"_s;
    QTest::newRow("modify keeps the typed name") << u"按钮_修改信息_异步"_s << u"张三1"_s;
    QTest::newRow("delete") << u"按钮_删除信息_异步"_s << u"张三1"_s;
}

void TestRosterPage::nameStaysDuringThePause()
{
    QFETCH(QString, button);
    QFETCH(QString, duringPause);

    // A pause long enough to see the button disabled; the confirm answer lets delete go ahead.
    m_context->timings().buttonPause = 100;
    m_fixture->dialogs.answerConfirm(true);
    m_page->showRosterReply(twoLines());
    selectRow(0);
    // The digit in 张三1 shows which box keeps the typed text: add replaces it with the cleaned 张三,
    // while modify and delete leave it.
    edit().编辑框_姓名->setText(u"张三1"_s);
    auto *pressed = m_page->findChild<QPushButton *>(button);
    QSignalSpy clearing(m_page.get(), &RosterPage::nameBoxesToClear);
    QTest::mouseClick(pressed, Qt::LeftButton);
    QVERIFY(!pressed->isEnabled());
    QCOMPARE(edit().编辑框_姓名->text(), duringPause);
    // The name boxes are cleared only when the pause ends, and exactly once.
    QCOMPARE(clearing.count(), 0);
    QTRY_VERIFY(pressed->isEnabled());
    QCOMPARE(clearing.count(), 1);
}

void TestRosterPage::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("是 sends and reads again") << true;
    QTest::newRow("否 keeps everything") << false;
}

// 删除信息 names the line and asks first; a write is followed by a fresh read of the roster.
void TestRosterPage::deleteAsksFirst()
{
    QFETCH(bool, yes);
    m_page->showRosterReply(twoLines());
    selectRow(0);
    m_fixture->dialogs.answerConfirm(yes);
    QTest::mouseClick(m_page->按钮_删除信息_异步, Qt::LeftButton);
    QCOMPARE(m_fixture->dialogs.shown(), QStringList{u"确定删除 张三（教导处主任，ID 7）的名单信息吗？"_s});
    QStringList shown;
    for (const QList<QVariant> &call : *m_notices)
        shown.append(call.at(0).toString());
    const QStringList expected = yes ? QStringList{Disconnected, u"删除已发送，名单已重新读取"_s} : QStringList{Disconnected};
    QCOMPARE(shown, expected);
    // Yes sends, pauses the button and empties the table for the fresh read; no leaves both as
    // they were.
    QCOMPARE(m_page->按钮_删除信息_异步->isEnabled(), !yes);
    QCOMPARE(model().rowCount(), yes ? 0 : 2); // emptied for the read
}

void TestRosterPage::modifySaysRightStays_data()
{
    QTest::addColumn<int>("right"); // entry of 组合框_权限 chosen before 修改信息
    QTest::addColumn<QString>("notice");
    QTest::newRow("权限 as stored") << 1 << u"修改已发送，名单已重新读取"_s;
    QTest::newRow("权限 chosen otherwise")
        << 0
        << u"修改已发送，名单已重新读取；权限仍为“有”：修改信息不改权限，要改就删除这一条，"
           "选好权限后用“添加信息”重新添加（密码也要重新设定）"_s;
}

// A change keeps the stored 权限; the user is told when the combo showed another.
void TestRosterPage::modifySaysRightStays()
{
    QFETCH(int, right);
    QFETCH(QString, notice);
    m_page->showRosterReply(twoLines());
    selectRow(0);
    edit().组合框_权限->setCurrentIndex(right);
    QTest::mouseClick(m_page->按钮_修改信息_异步, Qt::LeftButton);
    QCOMPARE(m_notices->size(), 2);
    QCOMPARE(m_notices->at(1).at(0).toString(), notice);
}

void TestRosterPage::rosterReplyAppendsLines()
{
    m_page->showRosterReply(twoLines());
    QCOMPARE(model().rowCount(), 2);
    QCOMPARE(model().index(1, 1).data().toString(), u"李四"_s);
    // The server keeps no password to show: there is no 密码 column, always empty.
    QStringList titles;
    // Hidden columns are skipped, so the extra last field of each line adds no title.
    for (int column = 0; column < model().columnCount(); ++column) {
        if (!m_page->超级列表框_名单全表->isColumnHidden(column))
            titles.append(model().headerData(column, Qt::Horizontal).toString());
    }
    QCOMPARE(titles, (QStringList{u"ID"_s, u"姓名"_s, u"职务"_s, u"学科组"_s, u"兼任工作"_s, u"年度"_s, u"录入者"_s,
                                  u"权限"_s}));

    // Not emptied by a reply: a second answer adds its lines.
    m_page->showRosterReply(twoLines());
    QCOMPARE(model().rowCount(), 4);
}

void TestRosterPage::selectingALineFillsTheGroup()
{
    m_page->showRosterReply(twoLines());
    // Text typed beforehand shows that selecting a line empties the password box.
    edit().编辑框_密码->setText(u"typed"_s);
    selectRow(0);
    QCOMPARE(edit().编辑框_姓名->text(), u"张三"_s);
    QCOMPARE(edit().组合框_职务->currentText(), u"教导处主任"_s);
    QCOMPARE(edit().组合框_学科组->currentText(), u"数学组"_s);
    QCOMPARE(edit().组合框_兼任->currentText(), u"班主任"_s);
    QCOMPARE(edit().编辑框_年度固定->text(), u"2017A"_s);
    QCOMPARE(edit().组合框_权限->currentText(), u"有"_s);
    QVERIFY(edit().编辑框_密码->text().isEmpty());

    // 职务 "不在列表" is no choice: the combo keeps 教导处主任. Empty 兼任 keeps 班主任.
    selectRow(1);
    QCOMPARE(edit().组合框_职务->currentText(), u"教导处主任"_s);
    QCOMPARE(edit().组合框_学科组->currentText(), u"综合组"_s);
    QCOMPARE(edit().组合框_兼任->currentText(), u"班主任"_s);
    QCOMPARE(edit().编辑框_年度固定->text(), u"2016B"_s);
    QCOMPARE(edit().组合框_权限->currentText(), u"无"_s);
}

void TestRosterPage::workCategoriesFillTheCombos()
{
    // The 权限 entries come in this order, so an index picks 无 or 有.
    QCOMPARE(edit().组合框_权限->count(), 2);
    QCOMPARE(edit().组合框_权限->itemText(0), u"无"_s);
    QCOMPARE(edit().组合框_权限->itemText(1), u"有"_s);

    // Rows (a, -, c, -, -) and (-, g, -, 一等奖, 300) replace the earlier choices.
    const QStringList values{u"a"_s, {}, u"c"_s, {}, {}, {}, u"g"_s, {}, u"一等奖"_s, u"300"_s};
    m_context->session().router().messageReceived(gbk::encode(values.join(u"AA"_s) + u"AA"_s));
    const auto entries = [](QComboBox *combo) {
        QStringList texts;
        for (int index = 0; index < combo->count(); ++index)
            texts.append(combo->itemText(index));
        return texts;
    };
    QCOMPARE(entries(edit().组合框_职务), QStringList{u"a"_s});
    QCOMPARE(entries(edit().组合框_学科组), QStringList{u"g"_s});
    QCOMPARE(entries(edit().组合框_兼任), QStringList{u"c"_s});
    QCOMPARE(edit().组合框_职务->currentIndex(), 0);

    // A reply without a complete row leaves the choices alone.
    m_context->session().router().messageReceived(gbk::encode(u"bAAAA"_s));
    QCOMPARE(entries(edit().组合框_职务), QStringList{u"a"_s});
}

void TestRosterPage::nameRepliesAppendToTheHiddenList()
{
    QTreeWidget *list = m_page->分组框_人员名单->超级列表框_名单列表;
    QVERIFY(m_page->分组框_人员名单->isHidden());
    // Names end in ##; the first column counts within one reply, so these replies give rows (1,
    // 张三), (2, 李四) and (1, 王五).
    m_context->session().router().messageReceived(gbk::encode(u"张三##李四##"));
    m_context->session().router().messageReceived(gbk::encode(u"王五##"));
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->topLevelItem(1)->text(0), u"2"_s);
    QCOMPARE(list->topLevelItem(2)->text(0), u"1"_s);
    QCOMPARE(list->topLevelItem(2)->text(1), u"王五"_s);
}

void TestRosterPage::duplicateReplyIsShown()
{
    // No button is pressed here, so the duplicate notice is the only one.
    m_context->session().router().messageReceived(proto::bytes(proto::reply::Duplicate));
    QCOMPARE(m_notices->count(), 1);
    QCOMPARE(m_notices->at(0).at(0).toString(), u"本学期姓名重复了！"_s);
}

// In the whole client: 逐条输入名单 and the login page shown while logged in empty the table,
// and a read or a write empties the name boxes of both pages.
void TestRosterPage::tableEmptiedOnRequest()
{
    // Uses the same run directory and dialogs as the fixture, but with its own context; the page
    // under test is found inside the window.
    ClientApp app(m_fixture->runDirectory(), m_fixture->dialogs);
    MainWindow &window = app.window();
    RosterPage &page = *window.findChild<RosterPage *>();
    QAbstractItemModel &table = *page.超级列表框_名单全表->model();
    page.showRosterReply(twoLines());
    QTest::mouseClick(window.initializationPage().按钮_逐条输入名单, Qt::LeftButton);
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(window.选择夹1->currentIndex(), int(Page::Roster));
    page.showRosterReply(twoLines());
    window.navigate(NavigationItem::Login);
    QCOMPARE(table.rowCount(), 2); // not logged in
    // Only when logged in does showing the login page empty the table.
    app.context().session().state().loggedIn = 1;
    window.navigate(NavigationItem::Login);
    QCOMPARE(table.rowCount(), 0);

    // The award page's name box, found by object name, is emptied by the roster read too.
    auto *awardName = window.findChild<QLineEdit *>(u"编辑框_姓名_奖励"_s);
    page.分组框_添加修改_名单->编辑框_姓名->setText(u"张三"_s);
    awardName->setText(u"李四"_s);
    QTest::mouseClick(page.按钮_读取名单全表, Qt::LeftButton);
    QCOMPARE(page.分组框_添加修改_名单->编辑框_姓名->text(), QString());
    QCOMPARE(awardName->text(), QString());
}

QTEST_MAIN(TestRosterPage)
#include "tst_rosterpage.moc"
