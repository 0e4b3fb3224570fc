#include "awardfixture.h"
#include "awardpage.h"
#include "awardtablemodel.h"
#include "clientcontext.h"
#include "mainwindow.h"
#include "replyrouter.h"
#include "reportbarchartwidget.h"
#include "reportchartview.h"
#include "reportpage.h"
#include "reportread.h"
#include "reporttablemodel.h"
#include "windowdriver.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Awards of two authors over two semesters; logged in as 张三 in 2017A.
struct Report : AwardFixture
{
    Report()
    {
        addAwardRow(u"张三"_s, u"100"_s);
        addAwardRow(u"张三"_s, u"50.5"_s, u"2017A"_s, u"李四"_s, u"区级二等奖"_s);
        addAwardRow(u"李四"_s, u"300"_s, u"2017A"_s, u"李四"_s);
        addAwardRow(u"李四"_s, u"999"_s, u"2016B"_s, u"李四"_s);
        ok = connect() && logIn();
    }

    ReportPage &page() const { return *app->window().findChild<ReportPage *>(); }
    QString pageShown() const
    {
        const auto *tabs = find<QTabWidget>(u"选择夹1"_s);
        return tabs->tabText(tabs->currentIndex());
    }
    // Rows as the table view shows them, cells joined by "|".
    QStringList shownRows() const
    {
        const QAbstractItemModel *model = page().超级列表框_奖励汇总->model();
        QStringList rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells.append(model->index(row, column).data().toString());
            rows.append(cells.join(u'|'));
        }
        return rows;
    }
    bool openReport()
    {
        QSignalSpy arrived(&page().read(), &ReportRead::arrived);
        awardPage().按钮_奖励汇总->click();
        return arrived.wait(10000);
    }

    bool ok = false;
};

} // namespace

class TestReportPage final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sumsEveryAuthorOfTheSemester();
    void awardPageKeepsItsRows();
    void periodWithoutAwards();
    void generatedRightAfterReconnecting();
    void periodsFollowTheServersSemester();
    void failedReadKeepsTheShownPeriod();
    void answerAfterGivingUpReachesNoPage();
    void sortAndFilter();
    void rosterPostsAndHeldNames();
    void connectWhileConnectedKeepsTheRead();
    void chartTitlesWhole();
    void filterByInitials_data();
    void filterByInitials();
    void onlyForLoggedInUsers();
    void exportsOpenInTheRememberedFolder_data();
    void exportsOpenInTheRememberedFolder();
    void saysWhenItsFiguresWereMade();
    void readsAgainAfterAwardsChanged();
    void searchHiddenOnTheReport();
    void filterHintWhole();
};

void TestReportPage::sumsEveryAuthorOfTheSemester()
{
    Report f;
    QVERIFY(f.ok);
    QVERIFY(f.openReport());
    QCOMPARE(f.pageShown(), u"奖励汇总"_s);
    QCOMPARE(f.page().组合框_汇总时段->currentText(), u"2017A　2017学年第一学期"_s);
    // The levels of 工作类别表 as columns; 张三's two awards by two authors summed exactly.
    const QStringList titles = f.page().model().titles();
    QCOMPARE(titles.first(3), (QStringList{u"姓名"_s, u"职务"_s, u"奖励数"_s}));
    QCOMPARE(titles.last(), u"总金额(元)"_s);
    const QStringList rows = f.shownRows();
    QCOMPARE(rows.size(), 3);
    QVERIFY2(rows[0].startsWith(u"李四|教研组长|1|"_s) && rows[0].endsWith(u"|300"_s), qPrintable(rows[0]));
    QVERIFY2(rows[1].startsWith(u"张三|教研组长|2|"_s) && rows[1].endsWith(u"|150.50"_s), qPrintable(rows[1]));
    QVERIFY2(rows[2].startsWith(u"合计||3|"_s) && rows[2].endsWith(u"|450.50"_s), qPrintable(rows[2]));
    QCOMPARE(f.page().透明标签_汇总提示->text(), u"2017A　2017学年第一学期：2 位教师，3 个奖项，共计 450.50 元"_s);
    QVERIFY(f.page().按钮_汇总导出表格->isEnabled());
}

// The award page's read sent just before the report's is answered first; it stays the award page's.
void TestReportPage::awardPageKeepsItsRows()
{
    Report f;
    QVERIFY(f.ok);
    QSignalSpy shown(&f.context().session().router(), &ReplyRouter::awardsArrived);
    f.awardPage().按钮_读取奖励全表->click();
    QVERIFY(f.openReport());
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(f.awardPage().model().rowCount(), 1); // 张三's own record of 2017A
    QCOMPARE(f.shownRows().size(), 3);
    QVERIFY(f.find<QComboBox>(u"组合框_奖励等级"_s)->count() > 0); // the fences did not reach the edit group
    // The report's own award reply came before its last fence, so it has been taken by now.
    QCOMPARE(shown.size(), 1);
}

void TestReportPage::periodWithoutAwards()
{
    Report f;
    QVERIFY(f.ok);
    QVERIFY(f.openReport());
    QComboBox *periods = f.page().组合框_汇总时段;
    periods->setCurrentIndex(periods->findText(u"2015学年　全年"_s));
    QSignalSpy arrived(&f.page().read(), &ReportRead::arrived);
    f.page().按钮_生成汇总->click();
    QVERIFY(arrived.wait(10000));
    QCOMPARE(f.shownRows().size(), 1);
    QVERIFY(f.shownRows().first().startsWith(u"合计||0|"_s));
    QCOMPARE(f.page().透明标签_汇总提示->text(), u"2015学年　全年：0 位教师，0 个奖项，共计 0 元"_s);
    // Both charts empty: no bar, no name, the axis from 0 to 1 yuan.
    for (const ReportBarChartWidget *chart :
         {f.page().图表区_奖励汇总->图表_教师总金额, f.page().图表区_奖励汇总->图表_等级金额}) {
        const BarChartLayout layout = chart->chartLayout();
        QVERIFY(layout.bars.isEmpty() && layout.names.isEmpty() && layout.values.isEmpty());
        QCOMPARE(layout.ticks.last().text, u"1"_s);
    }
    // A past school year lists the teachers who had awards; its roster is not at hand.
    periods->setCurrentIndex(periods->findText(u"2016学年　全年"_s));
    f.page().按钮_生成汇总->click();
    QVERIFY(arrived.wait(10000));
    QCOMPARE(f.shownRows().size(), 2);
    QVERIFY(f.shownRows().first().startsWith(u"李四|教研组长|1|"_s));
}

// The greeting of a new connection asks for 工作类别表 too; its answer is not the report's.
void TestReportPage::generatedRightAfterReconnecting()
{
    Report f;
    QVERIFY(f.ok);
    QVERIFY(f.openReport());
    QSignalSpy shown(&f.context().session().router(), &ReplyRouter::awardsArrived);
    QVERIFY(f.reconnect());
    QSignalSpy arrived(&f.page().read(), &ReportRead::arrived);
    f.page().按钮_生成汇总->click();
    QVERIFY(arrived.wait(10000));
    QCOMPARE(f.shownRows().size(), 3);
    QCOMPARE(f.page().透明标签_汇总提示->text(), u"2017A　2017学年第一学期：2 位教师，3 个奖项，共计 450.50 元"_s);
    QTest::qWait(300);
    QCOMPARE(shown.size(), 0); // the report's read never reaches the award page
}

// A desk reconnecting after the server's semester changed offers the new semester at once,
// without leaving the page.
void TestReportPage::periodsFollowTheServersSemester()
{
    Report f;
    QVERIFY(f.ok);
    QVERIFY(f.openReport());
    QCOMPARE(f.page().组合框_汇总时段->currentText(), u"2017A　2017学年第一学期"_s);
    f.server().setNow(QDateTime(QDate(2018, 3, 1), QTime(8, 0)));
    QVERIFY(f.reconnect());
    QCOMPARE(f.page().组合框_汇总时段->currentText(), u"2017B　2017学年第二学期"_s);
}

// The table still holds the semester read before; what it exports must say so.
void TestReportPage::failedReadKeepsTheShownPeriod()
{
    Report f;
    QVERIFY(f.ok);
    QVERIFY(f.openReport());
    QComboBox *periods = f.page().组合框_汇总时段;
    periods->setCurrentIndex(periods->findText(u"2016学年　全年"_s));
    QSignalSpy failed(&f.page().read(), &ReportRead::failed);
    f.page().按钮_生成汇总->click();
    f.server().stop();
    QVERIFY(failed.wait(10000));
    QCOMPARE(f.shownRows().size(), 3);
    f.page().按钮_汇总导出表格->click();
    QCOMPARE(QFileInfo(f.dialogs.saveSuggestions().last()).fileName(), u"奖励汇总_2017A.xlsx"_s);
}

// The server answers a read the report gave up on later, in order: those answers are neither the
// award page's nor the next read's.
void TestReportPage::answerAfterGivingUpReachesNoPage()
{
    Report f;
    QVERIFY(f.ok);
    QVERIFY(f.openReport());
    QComboBox *periods = f.page().组合框_汇总时段;
    periods->setCurrentIndex(periods->findText(u"2016学年　全年"_s));
    QSignalSpy shown(&f.context().session().router(), &ReplyRouter::awardsArrived);
    QSignalSpy failed(&f.page().read(), &ReportRead::failed);
    f.page().read().setTimeout(0);
    f.page().按钮_生成汇总->click();
    QVERIFY(failed.wait(10000));
    QCOMPARE(f.page().透明标签_汇总提示->text(), u"服务器没有回答，请稍后再试"_s);
    f.page().read().setTimeout(10000);
    QSignalSpy arrived(&f.page().read(), &ReportRead::arrived);
    periods->setCurrentIndex(periods->findText(u"2017A　2017学年第一学期"_s));
    f.page().按钮_生成汇总->click();
    QTRY_COMPARE(arrived.size(), 1);
    QCOMPARE(f.shownRows().size(), 3);
    QCOMPARE(f.page().透明标签_汇总提示->text(), u"2017A　2017学年第一学期：2 位教师，3 个奖项，共计 450.50 元"_s);
    QTest::qWait(200);
    QCOMPARE(shown.size(), 0);
}

void TestReportPage::sortAndFilter()
{
    Report f;
    QVERIFY(f.ok);
    f.addAwardRow(u"王五"_s, u"20"_s);
    QVERIFY(f.openReport());
    QTableView *table = f.page().超级列表框_奖励汇总;
    table->sortByColumn(ReportTableModel::NameColumn, Qt::AscendingOrder);
    QStringList names;
    for (const QString &row : f.shownRows())
        names.append(row.section(u'|', 0, 0));
    QCOMPARE(names, (QStringList{u"李四"_s, u"王五"_s, u"张三"_s, u"合计"_s}));
    table->sortByColumn(ReportTableModel::CountColumn, Qt::DescendingOrder);
    QCOMPARE(f.shownRows().first().section(u'|', 0, 0), u"张三"_s);
    QCOMPARE(f.shownRows().last().section(u'|', 0, 0), u"合计"_s);
    f.page().编辑框_汇总筛选->setText(u"zs"_s); // pinyin initials
    QCOMPARE(f.shownRows().size(), 2);
    QCOMPARE(f.shownRows().first().section(u'|', 0, 0), u"张三"_s);
    f.page().编辑框_汇总筛选->setText(u"王"_s);
    QCOMPARE(f.shownRows().first().section(u'|', 0, 0), u"王五"_s);
}

// A teacher without an award shows the roster's post; the totals row says what it sums under a
// filter; 姓名 stays in view however far the table scrolls right.
void TestReportPage::rosterPostsAndHeldNames()
{
    Report f;
    QVERIFY(f.ok);
    QVERIFY(f.server().exec(u"insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码) "
                            u"values('王五','教导处副主任','语文组','无','2017A','王丽华','无','ww')"_s));
    QVERIFY(f.reconnect()); // the names of the school year again, 王五 among them
    auto *teachers = f.find<QListWidget>(u"列表框_教师姓名选择"_s);
    QTRY_VERIFY(!teachers->findItems(u"王五"_s, Qt::MatchExactly).isEmpty());
    QVERIFY(f.openReport());
    const QStringList wang = f.shownRows().filter(QRegularExpression(u"^王五\\|"_s));
    QCOMPARE(wang.size(), 1);
    QVERIFY2(wang[0].startsWith(u"王五|教导处副主任|0|"_s), qPrintable(wang[0]));

    f.page().编辑框_汇总筛选->setText(u"李"_s);
    QCOMPARE(f.shownRows().size(), 2);
    QVERIFY2(f.shownRows().last().startsWith(u"全部教师合计||3|"_s), qPrintable(f.shownRows().last()));
    f.page().编辑框_汇总筛选->clear();
    QVERIFY(f.shownRows().last().startsWith(u"合计||3|"_s));

    f.app->window().resize(640, 480);
    f.app->window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.app->window()));
    QTableView *table = f.page().超级列表框_奖励汇总;
    QScrollBar *across = table->horizontalScrollBar();
    QTRY_VERIFY(across->maximum() > 0);
    across->setValue(across->maximum());
    auto *names = table->findChild<QTableView *>(u"冻结列_姓名"_s);
    QVERIFY(names);
    QVERIFY(names->isVisible());
    QCOMPARE(names->geometry().left(), table->viewport()->geometry().left());
    QVERIFY(names->width() > 0);
    const QModelIndex first = names->indexAt(QPoint(2, 2));
    QCOMPARE(first.column(), 0);
    QCOMPARE(first.data().toString(), f.shownRows().first().section(u'|', 0, 0));
    // Its header sorts by name as the table's would.
    QTest::mouseClick(names->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), 0);
    QCOMPARE(f.shownRows().first().section(u'|', 0, 0), u"李四"_s);
}

// "已经连接！" changes nothing: the read under way goes on and its replies reach no page.
void TestReportPage::connectWhileConnectedKeepsTheRead()
{
    Report f;
    QVERIFY(f.ok);
    QVERIFY(f.openReport());
    QSignalSpy shown(&f.context().session().router(), &ReplyRouter::awardsArrived);
    QSignalSpy status(&f.context().session(), &ClientSession::connectionStatusChanged);
    QSignalSpy arrived(&f.page().read(), &ReportRead::arrived);
    f.page().按钮_生成汇总->click();
    f.context().session().connectToServer(u"127.0.0.1"_s, f.server().port());
    QTRY_COMPARE(status.size(), 1);
    QCOMPARE(status[0][0].toString(), u"已经连接！"_s);
    QVERIFY(arrived.wait(10000));
    QCOMPARE(f.page().透明标签_汇总提示->text(), u"2017A　2017学年第一学期：2 位教师，3 个奖项，共计 450.50 元"_s);
    QTest::qWait(200);
    QCOMPARE(shown.size(), 0);
}

// In the window's default size neither chart cuts its title.
void TestReportPage::chartTitlesWhole()
{
    Report f;
    QVERIFY(f.ok);
    QVERIFY(f.showAtDefaultSize());
    QVERIFY(f.openReport());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const QString &name : {u"图表_教师总金额"_s, u"图表_等级金额"_s}) {
        auto *chart = f.page().findChild<ReportBarChartWidget *>(name);
        QVERIFY2(chart, qPrintable(name));
        QCOMPARE(chart->chartLayout().title.text, chart->chart().title());
    }
}

void TestReportPage::filterByInitials_data()
{
    QTest::addColumn<QString>("name"); // as stored, spaces and all
    QTest::addColumn<QString>("filter");
    QTest::newRow("space between the characters") << u"王 五"_s << u"ww"_s;
    QTest::newRow("space in front") << u" 赵六"_s << u"zl"_s;
    QTest::newRow("full stop between the parts") << u"买买提.艾力"_s << u"mmtal"_s;
}

// Names are stored as typed or copied; each Chinese character gives its initial wherever it sits.
void TestReportPage::filterByInitials()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    Report f;
    QVERIFY(f.ok);
    f.addAwardRow(name, u"20"_s);
    QVERIFY(f.openReport());
    f.page().编辑框_汇总筛选->setText(filter);
    QCOMPARE(f.shownRows().size(), 2);
    QCOMPARE(f.shownRows().first().section(u'|', 0, 0), name);
}

void TestReportPage::onlyForLoggedInUsers()
{
    AwardFixture f;
    QVERIFY(f.connect());
    f.awardPage().按钮_奖励汇总->click();
    QCOMPARE(f.dialogs.shown(), QStringList{u"请先登录"_s});
    QVERIFY(f.app->window().findChild<ReportPage *>()->model().rowCount() == 0);
}

void TestReportPage::exportsOpenInTheRememberedFolder_data()
{
    QTest::addColumn<QString>("used");
    QTest::addColumn<QString>("usedFile");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("otherFile");
    QTest::addColumn<bool>("documents"); // the user has a documents folder
    QTest::newRow("workbook, then PDF") << u"按钮_汇总导出表格"_s << u"奖励汇总_2017A.xlsx"_s << u"按钮_汇总导出PDF"_s
                                        << u"奖励汇总_2017A.pdf"_s << true;
    QTest::newRow("PDF, then workbook, no documents folder")
        << u"按钮_汇总导出PDF"_s << u"奖励汇总_2017A.pdf"_s << u"按钮_汇总导出表格"_s << u"奖励汇总_2017A.xlsx"_s
        << false;
}

void TestReportPage::exportsOpenInTheRememberedFolder()
{
    QFETCH(QString, used);
    QFETCH(QString, usedFile);
    QFETCH(QString, other);
    QFETCH(QString, otherFile);
    QFETCH(bool, documents);
    // A home of its own: with or without a documents folder, and no user-dirs file pointing elsewhere.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_s)));
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    if (documents)
        QVERIFY(QDir(home.path()).mkdir(u"Documents"_s));
    Report f;
    QVERIFY(f.ok);
    QVERIFY(f.openReport());
    auto *usedButton = f.page().findChild<QPushButton *>(used);
    auto *otherButton = f.page().findChild<QPushButton *>(other);
    QVERIFY(usedButton && otherButton);

    // The first dialog opens in the documents folder, or at home without one, never in the working
    // directory; a cancelled one writes and keeps nothing.
    usedButton->click();
    QVERIFY(f.dialogs.shown().isEmpty());
    const QDir first(documents ? home.filePath(u"Documents"_s) : home.path());
    QCOMPARE(f.dialogs.saveSuggestions().last(), first.filePath(usedFile));
    otherButton->click();
    QCOMPARE(f.dialogs.saveSuggestions().last(), first.filePath(otherFile));

    QTemporaryDir folder;
    f.dialogs.answerSaveFileName(folder.filePath(u"汇总"_s));
    usedButton->click();
    const QString written = folder.filePath(u"汇总."_s + QFileInfo(usedFile).suffix());
    QCOMPARE(f.dialogs.shown().size(), 1);
    QVERIFY2(f.dialogs.shown()[0].contains(QDir::toNativeSeparators(written)), qPrintable(f.dialogs.shown()[0]));
    QVERIFY(QFileInfo::exists(written));

    // From then on both exports, and the award page's, open where that file went.
    otherButton->click();
    QCOMPARE(f.dialogs.saveSuggestions().last(), folder.filePath(otherFile));
    usedButton->click();
    QCOMPARE(f.dialogs.saveSuggestions().last(), folder.filePath(usedFile));
    f.awardPage().按钮_导出表格->click();
    QCOMPARE(f.dialogs.saveSuggestions().last(), folder.filePath(u"奖励列表.xlsx"_s));
}

namespace {

// "统计时间：" and the minute, as the page, the workbook and the PDF write it.
QString madeAt(const QDateTime &moment)
{
    return u"统计时间："_s + moment.toString(u"yyyy年M月d日 H:mm"_s);
}

} // namespace

// The page and the PDF say when the figures were read, not when the file was written.
void TestReportPage::saysWhenItsFiguresWereMade()
{
    Report f;
    QVERIFY(f.ok);
    const QDateTime before = QDateTime::currentDateTime();
    QVERIFY(f.openReport());
    const QDateTime after = QDateTime::currentDateTime();
    auto *made = f.find<QLabel>(u"透明标签_汇总时间"_s);
    QVERIFY(made);
    const QString shown = made->text();
    QVERIFY2(shown == madeAt(before) || shown == madeAt(after), qPrintable(shown));

    QTemporaryDir folder;
    f.dialogs.answerSaveFileName(folder.filePath(u"汇总"_s));
    f.page().按钮_汇总导出PDF->click();
    QProcess text;
    text.start(u"pdftotext"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, folder.filePath(u"汇总.pdf"_s), u"-"_s});
    QVERIFY(text.waitForFinished(60000));
    const QString first = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(first.contains(shown), qPrintable(first));
}

// Awards written on this desk since the figures were read: the page says so, and opening it reads again.
void TestReportPage::readsAgainAfterAwardsChanged()
{
    Report f;
    QVERIFY(f.ok);
    f.app->window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.app->window()));
    QVERIFY(f.openReport());
    const WindowDriver driver(f.app->window());
    driver.click(u"按钮_返回奖励列表"_s);
    driver.pickInList(u"列表框_教师姓名选择"_s, u"张三"_s);
    f.find<QLineEdit>(u"编辑框_奖励名称"_s)->setText(u"论文"_s);
    f.find<QLineEdit>(u"编辑框_奖励金额"_s)->setText(u"800"_s);
    driver.click(u"按钮_添加奖励_异步"_s);
    QTRY_COMPARE(f.server().rows(u"select count(*) from 绩效考核表"_s).value(0).value(0), u"5"_s);
    auto *made = f.find<QLabel>(u"透明标签_汇总时间"_s);
    QVERIFY(made);
    QVERIFY2(made->text().endsWith(u"（此后奖励有改动，请重新生成汇总）"_s), qPrintable(made->text()));

    driver.click(u"按钮_奖励汇总"_s);
    QTRY_COMPARE(f.page().透明标签_汇总提示->text(), u"2017A　2017学年第一学期：2 位教师，4 个奖项，共计 1250.50 元"_s);
    QVERIFY(!made->text().contains(u"改动"_s));
}

void TestReportPage::searchHiddenOnTheReport()
{
    Report f;
    QVERIFY(f.ok);
    MainWindow &window = f.app->window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *search = f.find<QGroupBox>(u"分组框_搜索条件"_s);
    QVERIFY(search->isVisibleTo(&window));
    QVERIFY(f.openReport());
    QVERIFY(!search->isVisibleTo(&window));
    const WindowDriver driver(window);
    driver.click(u"按钮_返回奖励列表"_s);
    QVERIFY(search->isVisibleTo(&window));
    f.awardPage().按钮_奖励汇总->click();
    QVERIFY(!search->isVisibleTo(&window));
    driver.navigate(u"添加修改信息"_s);
    QCOMPARE(driver.pageTitle(), u"奖励列表"_s);
    QVERIFY(search->isVisibleTo(&window));
}

// The filter box shows its hint whole beside its clear button, at the default size and at the
// narrowest a layout may make it.
void TestReportPage::filterHintWhole()
{
    Report f;
    QVERIFY(f.ok);
    QVERIFY(f.showAtDefaultSize());
    QVERIFY(f.openReport());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QLineEdit *filter = f.page().编辑框_汇总筛选;
    const int narrowest = filter->minimumWidth() > 0 ? filter->minimumWidth() : filter->minimumSizeHint().width();
    for (const int width : {filter->width(), narrowest}) {
        filter->resize(width, filter->height());
        QStyleOptionFrame option;
        option.initFrom(filter);
        option.rect = filter->rect();
        option.lineWidth = filter->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, filter);
        QRect text = filter->style()
                         ->subElementRect(QStyle::SE_LineEditContents, &option, filter)
                         .marginsRemoved(filter->textMargins());
        for (const QToolButton *button : filter->findChildren<QToolButton *>()) {
            if (button->isVisibleTo(filter))
                text.setRight(std::min(text.right(), button->x() - 1));
        }
        const int hint = filter->fontMetrics().horizontalAdvance(filter->placeholderText());
        QVERIFY2(text.width() >= hint + 4, qPrintable(u"%1 px: %2 < %3"_s.arg(width).arg(text.width()).arg(hint)));
    }
}

QTEST_MAIN(TestReportPage)
#include "tst_reportpage.moc"
