/*
 * Drives the award page's search panel through the whole client and checks the SearchFilters
 * fields, the select request and the widget states each user action leaves behind. SearchFixture
 * logs 张三 in by writing ClientState directly, resets AwardSearch and feeds two server messages
 * through the reply router so that the combos and the teacher list are filled; every test starts
 * from that state. act() turns a "kind:value" string into a combo activation, a teacher selection
 * or a radio click found by object name. Actions run in the listed order, and later ones are
 * expected to override earlier ones.
 */
#include "awardeditgroup.h"
#include "awardpage.h"
#include "awardrequests.h"
#include "awardtablemodel.h"
#include "awardsearch.h"
#include "clientapp.h"
#include "clientcontext.h"
#include "clientfixture.h"
#include "gbk.h"
#include "mainwindow.h"
#include "replyrouter.h"
#include "searchpanel.h"
#include "shellrequests.h"
#include "statisticsgroup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Two award records of eight "$$"-terminated fields each, both entered by 张三 for 2017A; routed as
// a reply, they leave two rows in the award table model.
const QByteArray TwoRows = gbk::encode(u"1$$张三$$教师$$论文$$一等奖$$100$$2017A$$张三$$"
                                       u"2$$张三$$教师$$演讲$$二等奖$$50$$2017A$$张三$$"_s);

// The award page and its search side in the whole client, as the user finds them after logging
// in as 张三.
struct SearchFixture
{
    // Most expectations are written against the default 2017A; semesterCombos passes 2017B to show
    // the combo text and the filter parting ways.
    explicit SearchFixture(const QString &semester = u"2017A"_s)
        : app(base.runDirectory(), base.dialogs), context(app.context()), window(app.window()),
          page(*window.findChild<AwardPage *>()), panel(*window.findChild<SearchPanel *>())
    {
        // Sets the session state directly instead of running the login exchange; the own-records
        // filter " and 录入者='张三'" expected below is built from this user.
        ClientState &state = context.session().state();
        state.currentSemester = semester;
        state.全_当前用户 = u"张三"_s;
        state.loggedIn = 1;
        AwardSearch &search = context.session().search();
        // reset() must come before showSemester and showOwnRecords so that both start from cleared
        // filters; the "defaults" row of fragments_data shows the result.
        search.reset();
        search.showSemester(semester);
        search.showOwnRecords(state.全_当前用户);
        // teacherChoice later expects 300 in the amount field, the value that follows 一等奖 in this
        // message.
        context.session().router().messageReceived(
            gbk::encode(u"教师AA语文组AA班主任AA一等奖AA300AA主任AAAAAA二等奖AA200AA"_s));
        search.refillSemesters(semester);
        // Becomes the teacher list of three names; the apostrophe in the third one feeds the
        // escaping row of fragments_data.
        context.session().router().messageReceived(gbk::encode(u"张三##李四##O'Neil王##"_s));
    }

    // Returns a reference to the live filters, so a caller that needs an earlier state must copy
    // it, as fillResetsControlsOnly does with before.
    const SearchFilters &filters() const { return context.session().search().filters(); }

    // One user action, written as "kind:value".
    void act(const QString &action)
    {
        // section(u':', 1) keeps everything after the first colon; an action without a colon gives
        // an empty value and lands in the radio-button branch, e.g. "单选框_全部学年" clicks that button.
        const QString kind = action.section(u':', 0, 0);
        const QString value = action.section(u':', 1);
        if (kind == u"semester")
            choose(panel.组合框_年度学期选择_搜索, value);
        else if (kind == u"year")
            choose(panel.组合框_年度一年选择_搜索, value);
        else if (kind == u"teacher")
            panel.列表框_教师姓名选择->setCurrentItem(panel.列表框_教师姓名选择->findItems(value, Qt::MatchExactly)[0]);
        else
            panel.findChild<QRadioButton *>(kind)->click();
    }

    // setCurrentIndex alone does not emit activated, which Qt emits only on user interaction, so
    // the signal is emitted by hand to reach the panel's handlers. A failing QVERIFY returns only
    // from this function, though the test is still marked failed.
    static void choose(QComboBox *combo, const QString &text)
    {
        const int index = combo->findText(text);
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    // Must stay the first field: members are built in declaration order, and app's initializer
    // reads base's run directory and dialogs.
    ClientFixture base;
    ClientApp app;
    ClientContext &context;
    MainWindow &window;
    AwardPage &page;
    SearchPanel &panel;
};

} // namespace

class TestSearchPanel final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fragments_data();
    void fragments();
    void statements_data();
    void statements();
    void semesterCombos();
    void radioButtonsSwitchedOff();
    void teacherChoice();
    void authorsEmptyTableAndToggleEditButtons();
    void sortLeavesTable();
    void fillResetsControlsOnly();
    void visibilityAndLoginPage();
    void nameListsReplaced();
    void rosterReadEmptiesStatistics();
};

// Each row holds the actions in order and the six SearchFilters fields expected afterwards; the
// four defaults below stand for the parts a row leaves unchanged.
void TestSearchPanel::fragments_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("semesterFilter");
    QTest::addColumn<QString>("authorFilter");
    QTest::addColumn<QString>("nameFilter");
    QTest::addColumn<QString>("sortOrder");
    QTest::addColumn<QString>("searchSemester");
    QTest::addColumn<QString>("selectedTeacher");

    const QString semester = u" where 年度='2017A'"_s;
    const QString own = u" and 录入者='张三'"_s;
    const QString everybody = u" and 姓名<>'非全部教师'"_s;
    const QString byId = u" order by id asc"_s;
    QTest::newRow("defaults") << QStringList() << semester << own << everybody << byId << u"2017A"_s << QString();
    QTest::newRow("semester") << QStringList{u"semester:2016B"_s} << u" where 年度='2016B'"_s << own << everybody
                              << byId << u"2016B"_s << QString();
    QTest::newRow("year") << QStringList{u"year:2016"_s} << u" where 年度 like '%2016%'"_s << own << everybody << byId
                          << u"2016"_s << QString();
    // With all years, searchSemester holds the comparison text "<>'非全部年度" rather than a semester
    // code, which statisticsShown then treats as not the current semester.
    QTest::newRow("all years") << QStringList{u"单选框_全部学年"_s} << u" where 年度<>'非全部年度'"_s << own
                               << everybody << byId << u"<>'非全部年度"_s << QString();
    // A year chosen after all years replaces the all-years filter: the last action wins.
    QTest::newRow("year after all years")
        << QStringList{u"单选框_全部学年"_s, u"year:2015"_s} << u" where 年度 like '%2015%'"_s << own << everybody
        << byId << u"2015"_s << QString();
    QTest::newRow("teacher") << QStringList{u"teacher:李四"_s} << semester << own << u" and 姓名='李四'"_s << byId
                             << u"2017A"_s << u"李四"_s;
    // The name filter doubles the apostrophe inside the quoted literal, while selectedTeacher
    // keeps the name as it appears in the list.
    QTest::newRow("teacher with apostrophe") << QStringList{u"teacher:O'Neil王"_s} << semester << own
                                             << u" and 姓名='O''Neil王'"_s << byId << u"2017A"_s << u"O'Neil王"_s;
    QTest::newRow("all teachers again") << QStringList{u"teacher:李四"_s, u"单选框_全部教师"_s} << semester << own
                                        << everybody << byId << u"2017A"_s << QString();
    QTest::newRow("all authors") << QStringList{u"单选框_所有录入者"_s} << semester << u" and 姓名<>'非全部录入者'"_s
                                 << everybody << byId << u"2017A"_s << QString();
    QTest::newRow("own records again") << QStringList{u"单选框_所有录入者"_s, u"单选框_负责录入者"_s} << semester << own
                                       << everybody << byId << u"2017A"_s << QString();
    QTest::newRow("sort by name") << QStringList{u"单选框_排序姓名"_s} << semester << own << everybody
                                  << u" order by 姓名 asc"_s << u"2017A"_s << QString();
    QTest::newRow("sort by semester") << QStringList{u"单选框_排序年度"_s} << semester << own << everybody
                                      << u" order by 年度 asc"_s << u"2017A"_s << QString();
    QTest::newRow("sort by level") << QStringList{u"单选框_排序奖励等级"_s} << semester << own << everybody
                                   << u" order by 奖励等级 asc"_s << u"2017A"_s << QString();
    // Switching back to 单选框_排序id restores the default " order by id asc".
    QTest::newRow("no sort again") << QStringList{u"单选框_排序年度"_s, u"单选框_排序id"_s} << semester << own
                                   << everybody << byId << u"2017A"_s << QString();
}

void TestSearchPanel::fragments()
{
    QFETCH(QStringList, actions);
    // A fresh fixture per row, so no row inherits another's filters.
    SearchFixture fixture;
    for (const QString &action : actions)
        fixture.act(action);
    const SearchFilters &filters = fixture.filters();
    QTEST(filters.semesterFilter, "semesterFilter");
    QTEST(filters.authorFilter, "authorFilter");
    QTEST(filters.nameFilter, "nameFilter");
    QTEST(filters.sortOrder, "sortOrder");
    QTEST(filters.searchSemester, "searchSemester");
    QTEST(filters.selectedTeacher, "selectedTeacher");
}

void TestSearchPanel::statements_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("request");

    // Fields joined by "@@": the command, the table, two empty fields and the select, whose
    // clauses come in the order semester, author, name, sort.
    QTest::newRow("after login") << QStringList()
                                 << u"查询奖励全表@@绩效考核表@@@@@@select * from 绩效考核表 where 年度='2017A' and "
                                    u"录入者='张三' and 姓名<>'非全部教师' order by id asc"_s;
    QTest::newRow("year, all authors, one teacher, by level")
        << QStringList{u"year:2017"_s, u"单选框_所有录入者"_s, u"teacher:李四"_s, u"单选框_排序奖励等级"_s}
        << u"查询奖励全表@@绩效考核表@@@@@@select * from 绩效考核表 where 年度 like '%2017%' and "
           u"姓名<>'非全部录入者' and 姓名='李四' order by 奖励等级 asc"_s;
}

void TestSearchPanel::statements()
{
    QFETCH(QStringList, actions);
    SearchFixture fixture;
    for (const QString &action : actions)
        fixture.act(action);
    QTEST(awards::awardSelectRequest(fixture.filters()), "request");
}

void TestSearchPanel::semesterCombos()
{
    // Logging in for 2017B shows that the combo lists codes newest year first, A before B,
    // reaching back to 2015, with three years in the year combo.
    SearchFixture fixture(u"2017B"_s);
    QComboBox *semesters = fixture.panel.组合框_年度学期选择_搜索;
    QComboBox *years = fixture.panel.组合框_年度一年选择_搜索;
    QStringList codes;
    for (int i = 0; i < semesters->count(); ++i)
        codes.append(semesters->itemText(i));
    QCOMPARE(codes, (QStringList{u"2017A"_s, u"2017B"_s, u"2016A"_s, u"2016B"_s, u"2015A"_s, u"2015B"_s}));
    QCOMPARE(years->count(), 3);
    QCOMPARE(years->itemText(2), u"2015"_s);
    QCOMPARE(years->currentIndex(), -1); // the semester filter applies, not a year
    // The visible text stays on the first item, while searchSemester and the filter follow the
    // login semester 2017B.
    QCOMPARE(semesters->currentText(), u"2017A"_s);
    QCOMPARE(fixture.filters().searchSemester, u"2017B"_s);
    QCOMPARE(fixture.filters().semesterFilter, u" where 年度='2017B'"_s);
}

// Radio buttons work as one-way switches: clicking a checked one keeps it on, and picking a combo
// entry or a teacher switches the matching all-button off.
void TestSearchPanel::radioButtonsSwitchedOff()
{
    SearchFixture fixture;
    SearchPanel &panel = fixture.panel;
    fixture.act(u"单选框_全部学年"_s);
    fixture.act(u"单选框_全部学年"_s); // a second click leaves it on
    QVERIFY(panel.单选框_全部学年->isChecked());
    // All years leaves both combos with no selection.
    QCOMPARE(panel.组合框_年度学期选择_搜索->currentIndex(), -1);
    QCOMPARE(panel.组合框_年度一年选择_搜索->currentIndex(), -1);

    fixture.act(u"year:2016"_s);
    QVERIFY(!panel.单选框_全部学年->isChecked());
    // A year choice keeps the semester combo empty, and a semester choice below empties the year
    // combo in turn.
    QCOMPARE(panel.组合框_年度学期选择_搜索->currentIndex(), -1);
    fixture.act(u"semester:2015A"_s);
    QCOMPARE(panel.组合框_年度一年选择_搜索->currentIndex(), -1);
    QCOMPARE(panel.组合框_年度学期选择_搜索->currentText(), u"2015A"_s);

    fixture.act(u"teacher:李四"_s);
    QVERIFY(!panel.单选框_全部教师->isChecked());
    fixture.act(u"单选框_全部教师"_s);
    fixture.act(u"单选框_全部教师"_s);
    QVERIFY(panel.单选框_全部教师->isChecked());
}

// Old values are set first so that the teacher choice is seen to clear the award name, reset the
// level to index 0, set the amount to 300 and empty the statistics label.
void TestSearchPanel::teacherChoice()
{
    SearchFixture fixture;
    AwardEditGroup *edit = fixture.page.分组框_添加修改_名单1;
    edit->编辑框_奖励名称->setText(u"旧的奖项"_s);
    edit->组合框_奖励等级->setCurrentIndex(1);
    edit->编辑框_奖励金额->setText(u"5"_s);
    fixture.page.分组框4->透明标签_个人获奖统计->setText(u"旧的统计"_s);

    fixture.act(u"teacher:李四"_s);
    QCOMPARE(edit->编辑框_姓名_奖励->text(), u"李四"_s);
    QCOMPARE(edit->编辑框_奖励名称->text(), QString());
    QCOMPARE(edit->组合框_奖励等级->currentIndex(), 0);
    QCOMPARE(edit->编辑框_奖励金额->text(), u"300"_s);
    QCOMPARE(fixture.page.分组框4->透明标签_个人获奖统计->text(), QString());

    // The label is filled again so that the all-teachers click is shown to clear it on its own.
    fixture.page.分组框4->透明标签_个人获奖统计->setText(u"旧的统计"_s);
    fixture.act(u"单选框_全部教师"_s);
    QCOMPARE(fixture.panel.列表框_教师姓名选择->currentRow(), -1);
    QVERIFY(fixture.panel.列表框_教师姓名选择->selectedItems().isEmpty());
    QCOMPARE(fixture.page.分组框4->透明标签_个人获奖统计->text(), QString());

    // The navigation item "添加修改信息" resets the choice the same way.
    fixture.act(u"teacher:张三"_s);
    // The navigation must clear the choice both in the filters and in the list widget.
    fixture.window.navigate(NavigationItem::EditRecords);
    QCOMPARE(fixture.filters().selectedTeacher, QString());
    QCOMPARE(fixture.filters().nameFilter, u" and 姓名<>'非全部教师'"_s);
    QCOMPARE(fixture.panel.列表框_教师姓名选择->currentRow(), -1);
}

// Either author button empties the table and the statistics, the add, edit and delete buttons are
// visible only for own records, and the read-all button stays visible in both cases.
void TestSearchPanel::authorsEmptyTableAndToggleEditButtons()
{
    SearchFixture fixture;
    const QList<QPushButton *> editButtons{fixture.page.按钮_添加奖励_异步, fixture.page.按钮_修改奖励_异步,
                                           fixture.page.按钮_删除奖励_异步};
    for (const bool own : {false, true}) {
        // Rows are routed again on each pass because the previous pass emptied the model.
        fixture.context.session().router().messageReceived(TwoRows);
        QCOMPARE(fixture.page.model().rowCount(), 2);
        fixture.page.分组框4->透明标签_个人获奖统计->setText(u"旧的统计"_s);
        fixture.act(own ? u"单选框_负责录入者"_s : u"单选框_所有录入者"_s);
        QCOMPARE(fixture.page.model().rowCount(), 0);
        QCOMPARE(fixture.page.分组框4->透明标签_个人获奖统计->text(), QString());
        for (QPushButton *button : editButtons)
            QCOMPARE(!button->isHidden(), own);
        QVERIFY(!fixture.page.按钮_读取奖励全表->isHidden());
    }
}

// Without a connection the rows stay as they are; the next read brings the order.
void TestSearchPanel::sortLeavesTable()
{
    SearchFixture fixture;
    fixture.context.session().router().messageReceived(TwoRows);
    fixture.act(u"单选框_排序姓名"_s);
    fixture.act(u"semester:2016A"_s);
    // Unlike the author buttons, neither the sort change nor the semester change empties the
    // model.
    QCOMPARE(fixture.page.model().rowCount(), 2);
}

// refillSemesters puts the radio buttons back to their login positions but leaves every filter
// except searchSemester as it was.
void TestSearchPanel::fillResetsControlsOnly()
{
    SearchFixture fixture;
    SearchPanel &panel = fixture.panel;
    for (const QString &action :
         {u"单选框_全部学年"_s, u"单选框_所有录入者"_s, u"单选框_排序年度"_s, u"teacher:李四"_s})
        fixture.act(action);
    const SearchFilters before = fixture.filters();

    fixture.context.session().search().refillSemesters(u"2017A"_s);
    // The order stays in force, and its button says so.
    for (QRadioButton *on : {panel.单选框_全部教师, panel.单选框_负责录入者, panel.单选框_排序年度})
        QVERIFY(on->isChecked());
    // The controls now show all teachers and own records, although the name and author filters
    // still hold 李四 and all authors.
    for (QRadioButton *off : {panel.单选框_全部学年, panel.单选框_所有录入者, panel.单选框_排序姓名,
                              panel.单选框_排序id, panel.单选框_排序奖励等级})
        QVERIFY(!off->isChecked());
    const SearchFilters &after = fixture.filters();
    QCOMPARE(after.sortOrder, before.sortOrder);
    QCOMPARE(after.authorFilter, before.authorFilter);
    QCOMPARE(after.nameFilter, before.nameFilter);
    QCOMPARE(after.semesterFilter, before.semesterFilter);
    QCOMPARE(after.searchSemester, u"2017A"_s);
    // Still hidden from the earlier all-authors click; the refill does not show the edit buttons
    // again.
    QVERIFY(fixture.page.按钮_添加奖励_异步->isHidden());
}

// The panel is shown only on the edit-records page; navigating to Login puts the author choice
// back to own records, shows the edit buttons, rebuilds the author filter from the current user
// and empties the table.
void TestSearchPanel::visibilityAndLoginPage()
{
    SearchFixture fixture;
    QVERIFY(fixture.panel.isHidden());
    fixture.window.navigate(NavigationItem::EditRecords);
    QVERIFY(!fixture.panel.isHidden());
    fixture.window.navigate(NavigationItem::About);
    QVERIFY(fixture.panel.isHidden());

    fixture.act(u"单选框_所有录入者"_s);
    fixture.context.session().router().messageReceived(TwoRows);
    fixture.window.navigate(NavigationItem::Login);
    QVERIFY(fixture.panel.单选框_负责录入者->isChecked());
    QVERIFY(!fixture.panel.单选框_所有录入者->isChecked());
    QVERIFY(!fixture.page.按钮_删除奖励_异步->isHidden());
    QCOMPARE(fixture.filters().authorFilter, authorFilterFor(fixture.context.session().state().全_当前用户));
    QCOMPARE(fixture.page.model().rowCount(), 0);
}

void TestSearchPanel::nameListsReplaced()
{
    SearchFixture fixture;
    QCOMPARE(fixture.panel.列表框_教师姓名选择->count(), 3);
    // A new "##" list replaces the whole teacher list; the trailing separator adds no empty entry,
    // so "赵六##" gives exactly one item, and the selected teacher is cleared.
    fixture.context.session().router().messageReceived(gbk::encode(u"赵六##"_s));
    QCOMPARE(fixture.panel.列表框_教师姓名选择->count(), 1);
    QCOMPARE(fixture.panel.列表框_教师姓名选择->item(0)->text(), u"赵六"_s);
    QCOMPARE(fixture.filters().selectedTeacher, QString());
}

void TestSearchPanel::rosterReadEmptiesStatistics()
{
    SearchFixture fixture;
    QLabel *label = fixture.page.分组框4->透明标签_个人获奖统计;
    label->setText(u"旧的统计"_s);
    // The button is looked up by object name anywhere in the window, not only inside the panel.
    fixture.window.findChild<QPushButton *>(u"按钮_读取名单全表"_s)->click();
    QCOMPARE(label->text(), QString());
}

// QTEST_MAIN creates a full application object because these tests build real widgets.
QTEST_MAIN(TestSearchPanel)
#include "tst_searchpanel.moc"
