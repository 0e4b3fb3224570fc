/*
 * End-to-end test that runs the real server and drives the client's main window through a full
 * school term. initTestCase creates a SystemRun, starts the server, writes its port into a copied
 * settings file, builds the client around the scripted dialogs, shortens the client's pauses and
 * waits for the first connection. wholeTerm is one long sequence whose steps depend on what
 * earlier steps left in the database and on screen: the chosen semester, the five roster entries,
 * the three awards, the changed amount. The small helpers forward to a WindowDriver over the
 * client's window, and cleanupTestCase tears the three owned objects down in reverse order of
 * creation.
 */
#include "awardsearch.h"
#include "clientapp.h"
#include "clientcontext.h"
#include "importpage.h"
#include "mainwindow.h"
#include "scripteddialogs.h"
#include "semesterchoices.h"
#include "settingsdocument.h"
#include "sqlitefile.h"
#include "systemrun.h"
#include "windowdriver.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// One school term through the real server program and the whole client window: set-up, roster,
// login, awards, statistics, amounts, a server restart, the awards report and the day's copy.
class TestSchoolTerm final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void wholeTerm();
    void cleanupTestCase();

private:
    // These forwarders need m_driver, which exists only once initTestCase has run.
    template <typename Widget> Widget *find(const QString &name) const { return m_driver->find<Widget>(name); }
    void navigate(const QString &caption) { m_driver->navigate(caption); }
    void click(const QString &button) { m_driver->click(button); }
    void pickInList(const QString &list, const QString &text) { m_driver->pickInList(list, text); }
    void chooseInCombo(const QString &combo, const QString &text) { m_driver->chooseInCombo(combo, text); }
    QString pageTitle() const { return m_driver->pageTitle(); }
    // Both add helpers return only after their button is enabled again, so the next entry starts
    // after the previous one has finished.
    void addRosterEntry(const QString &name, const QString &post);
    void addAward(const QString &awardName, const QString &amount);
    void connectTo(quint16 port);

    std::unique_ptr<SystemRun> m_run;
    // Handed to the client at construction; the test sets its answers before the clicks that raise
    // a confirmation or a save dialog.
    ScriptedDialogs m_dialogs;
    std::unique_ptr<ClientApp> m_client;
    std::unique_ptr<WindowDriver> m_driver;
    // Stays 0 until startServer succeeds; 0 is treated as a failed start.
    quint16 m_port = 0;
};

void TestSchoolTerm::initTestCase()
{
    m_run = std::make_unique<SystemRun>();
    QVERIFY2(m_run->setupError().isEmpty(), qPrintable(m_run->setupError()));
    m_port = m_run->startServer();
    QVERIFY(m_port != 0);

    QVERIFY(QDir().mkpath(m_run->filePath(u"user"_s)));
    const QString settings = m_run->filePath(u"user/sys_setup.dgg"_s);
    QVERIFY(QFile::copy(QStringLiteral(TAVRELO_RESOURCES) + u"/sys_setup.dgg"_s, settings));
    // Owner read-write so that the next step can write the server's port into the copy.
    QVERIFY(QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(writeSetting(settings, u"@1/@2/@2"_s, QString::number(m_port)));

    m_client = std::make_unique<ClientApp>(m_run->filePath(QString()), m_dialogs);
    m_driver = std::make_unique<WindowDriver>(m_client->window());
    // Shortened pauses keep the client's countdowns and waits within the test's polling timeouts.
    ShellTimings &timings = m_client->context().timings();
    timings.countdownTick = 20;
    timings.buttonPause = 100;
    timings.greetingFirst = 100;
    timings.greetingSecond = 200;
    timings.reconnectPause = 100;
    timings.semesterWait = 300;
    ImportPage::Timings &importTimings = m_client->window().findChild<ImportPage *>()->timings();
    importTimings.betweenRows = 100;
    // The window is started only after every timing is set, and the connection label and set-up
    // button are awaited before any test slot runs.
    m_client->start();
    QTRY_COMPARE(find<QLabel>(u"透明标签_服务器关闭提示"_s)->text(), u"连接成功"_s);
    QTRY_VERIFY(find<QPushButton>(u"按钮_初始化"_s)->isEnabled());
}

void TestSchoolTerm::cleanupTestCase()
{
    // The driver goes first because it points into the client's window, then the client, then the
    // server run it talks to.
    m_driver.reset();
    m_client.reset();
    m_run.reset();
}

void TestSchoolTerm::addRosterEntry(const QString &name, const QString &post)
{
    find<QLineEdit>(u"编辑框_姓名"_s)->setText(name);
    chooseInCombo(u"组合框_职务"_s, post);
    click(u"按钮_添加信息_异步"_s);
    QTRY_VERIFY(find<QPushButton>(u"按钮_添加信息_异步"_s)->isEnabled());
}

void TestSchoolTerm::addAward(const QString &awardName, const QString &amount)
{
    pickInList(u"列表框_教师姓名选择"_s, u"张三"_s);
    find<QLineEdit>(u"编辑框_奖励名称"_s)->setText(awardName);
    find<QLineEdit>(u"编辑框_奖励金额"_s)->setText(amount);
    click(u"按钮_添加奖励_异步"_s);
    QTRY_VERIFY(find<QPushButton>(u"按钮_添加奖励_异步"_s)->isEnabled());
}

void TestSchoolTerm::connectTo(quint16 port)
{
    find<QLineEdit>(u"编辑框_端口"_s)->setText(QString::number(port));
    // The spy is attached before reconnecting so an early semestersRefilled emission is not
    // missed.
    QSignalSpy greeted(&m_client->context().session().search(), &AwardSearch::semestersRefilled);
    navigate(u"重新连接"_s);
    QTRY_COMPARE(find<QLabel>(u"透明标签_服务器关闭提示"_s)->text(), u"连接服务器成功！"_s);
    // The greeting renews the login; a user's next click comes after it, and so does the test's.
    QTRY_VERIFY(greeted.count() > 0);
}

void TestSchoolTerm::wholeTerm()
{
    // Set-up with the server's initialization password (the desk suggests none), then a new
    // semester for the server.
    navigate(u"初始化名单"_s);
    // The set-up password field must start empty.
    QCOMPARE(find<QLineEdit>(u"编辑框_初始化密码"_s)->text(), QString());
    find<QLineEdit>(u"编辑框_初始化密码"_s)->setText(u"pelox"_s);
    click(u"按钮_初始化"_s);
    QTRY_VERIFY(find<QGroupBox>(u"分组框_修改初化密码"_s)->isVisible());
    // The data of item 1 is the semester key used later in SQL, the clipboard rows and the report
    // file's checks.
    const QString semester = find<QComboBox>(u"组合框_服务器学期"_s)->itemData(1).toString();
    // Answered before the choice so the confirmation raised by picking the semester gets yes.
    m_dialogs.answerConfirm(true);
    chooseInCombo(u"组合框_服务器学期"_s, find<QComboBox>(u"组合框_服务器学期"_s)->itemText(1));
    // Up to 10 seconds for the label to end with the semester key in full-width brackets.
    QTRY_VERIFY_WITH_TIMEOUT(find<QLabel>(u"透明标签_学年提示"_s)->text().endsWith(u"（"_s + semester + u"）"_s),
                             10000);
    QTRY_COMPARE(find<QLabel>(u"透明标签_服务器关闭提示"_s)->text(), u"连接服务器成功！"_s);

    // Three entries by hand, two pasted from the template.
    click(u"按钮_逐条输入名单"_s);
    QCOMPARE(pageTitle(), u"人员名单"_s);
    addRosterEntry(u"张三"_s, u"教导处主任"_s);
    addRosterEntry(u"李四"_s, u"非职务教师"_s);
    addRosterEntry(u"王五"_s, u"教导处主任"_s);
    // Clipboard text is tab-separated with CRLF line ends: one header row and two entries whose
    // year column is filled with the semester key.
    const QString header = u"姓名\t职务\t学科组\t兼任\t年度\t录入者\t权限\t密码\r\n"_s;
    QGuiApplication::clipboard()->setText(header + u"赵六\t非职务教师\t综合组\t无\t%1\t录入者\t无\t赵六\r\n"
                                                   u"孙七\t教导处主任\t数学组\t无\t%1\t录入者\t无\t孙七\r\n"_s.arg(semester));
    navigate(u"初始化名单"_s);
    click(u"按钮_批量导入名单"_s);
    QCOMPARE(pageTitle(), u"教师名单导入"_s);
    click(u"按钮_确定导入"_s);
    QTRY_COMPARE(pageTitle(), u"人员名单"_s);
    // Three entries typed plus two imported give the single-cell result 5.
    QTRY_COMPARE(m_run->rows(u"select count(*) from 教师名单表 where 年度='%1'"_s.arg(semester)),
                 (QList<QStringList>{{u"5"_s}}));

    // The names reach the lists with the next connection; 张三 logs in with his initials.
    connectTo(m_port);
    pickInList(u"列表框_教师姓名选择_登录"_s, u"张三"_s);
    QCOMPARE(find<QLineEdit>(u"编辑框_登录用户名"_s)->text(), u"张三"_s);
    find<QLineEdit>(u"编辑框_登录密码"_s)->setText(u"zs"_s);
    click(u"按钮_登录"_s);
    QTRY_COMPARE(pageTitle(), u"奖励列表"_s);

    // Three awards, then the teacher's statistics line of the semester.
    addAward(u"优秀班主任"_s, u"100"_s);
    addAward(u"教学能手"_s, u"200"_s);
    addAward(u"O'Brien杯"_s, u"50"_s);
    pickInList(u"列表框_教师姓名选择"_s, u"张三"_s);
    click(u"按钮_读取奖励全表"_s);
    auto *awards = find<QTableView>(u"超级列表框_奖励全表"_s);
    // Three awards of 100, 200 and 50 make the total of 350 checked in the sentence below.
    QTRY_COMPARE(awards->model()->rowCount(), 3);
    // Column 3 must show the apostrophe in the award name unchanged.
    QCOMPARE(awards->model()->index(2, 3).data().toString(), u"O'Brien杯"_s);
    // One sentence on the screen (its words held together by invisible joiners).
    const QString statistics = u"张三 在 %1 中共获得 3 个奖项，共计 350 元。"_s.arg(semesterTitle(semester));
    // The joiners (U+2060) are removed before comparing against the plain sentence.
    QTRY_COMPARE(find<QLabel>(u"透明标签_个人获奖统计"_s)->text().remove(QChar(0x2060)), statistics);

    // The first award level gets a new amount; after reconnecting it is proposed.
    navigate(u"初始化名单"_s);
    click(u"按钮_初始化"_s);
    QTRY_VERIFY(find<QGroupBox>(u"分组框_修改奖励金额"_s)->isVisible());
    click(u"按钮_修改奖励金额"_s);
    auto *grid = find<QTableWidget>(u"高级表格_修改奖励金额"_s);
    QTRY_VERIFY(grid->rowCount() > 1);
    // Row 1 is the first level edited; the saved message counts rowCount() - 1 levels, e.g. 4 rows
    // give 3.
    const QString level = grid->item(1, 1)->text();
    grid->item(1, 2)->setText(u"888"_s);
    click(u"按钮_奖励金额确定修改"_s);
    const QString saved = u"已保存 %1 个奖励等级的金额。过10秒钟后，请重新连接一次！"_s.arg(grid->rowCount() - 1);
    QTRY_COMPARE_WITH_TIMEOUT(find<QLabel>(u"透明标签_异步发送提示"_s)->text(), saved, 10000);
    connectTo(m_port);
    auto *levels = find<QComboBox>(u"组合框_奖励等级"_s);
    // The new amount is read back as the item data of the level's entry.
    QTRY_COMPARE(levels->itemData(levels->findText(level)).toInt(), 888);

    // The server restarts; everything is still there and the login is renewed silently.
    m_run->endAll();
    // The restarted server may listen on a different port, so the client reconnects to the
    // returned one.
    const quint16 restarted = m_run->startServer();
    QVERIFY(restarted != 0);
    connectTo(restarted);
    navigate(u"添加修改信息"_s);
    pickInList(u"列表框_教师姓名选择"_s, u"张三"_s);
    click(u"按钮_读取奖励全表"_s);
    QTRY_COMPARE(awards->model()->rowCount(), 3);
    QTRY_COMPARE(find<QLabel>(u"透明标签_个人获奖统计"_s)->text().remove(QChar(0x2060)), statistics);

    // The semester's report: 张三's awards summed, every teacher of the roster listed, a PDF to sign;
    // the award page keeps its rows.
    click(u"按钮_奖励汇总"_s);
    QTRY_COMPARE(pageTitle(), u"奖励汇总"_s);
    auto *report = find<QTableView>(u"超级列表框_奖励汇总"_s);
    QTRY_COMPARE(report->model()->rowCount(), 6); // five teachers and the totals row
    // The amount is the last column.
    const int amount = report->model()->columnCount() - 1;
    QCOMPARE(report->model()->index(0, 0).data().toString(), u"张三"_s);
    QCOMPARE(report->model()->index(0, amount).data().toString(), u"350"_s);
    QCOMPARE(report->model()->index(5, 0).data().toString(), u"合计"_s);
    // The totals row equals 张三's line because no other teacher has an award.
    QCOMPARE(report->model()->index(5, amount).data().toString(), u"350"_s);
    const QString pdf = m_run->filePath(u"奖励汇总.pdf"_s);
    // The save dialog's answer is set before the export click that asks for it.
    m_dialogs.answerSaveFileName(pdf);
    click(u"按钮_汇总导出PDF"_s);
    // Checked right after the click without polling, so the file must already be written.
    QVERIFY(QFileInfo(pdf).size() > 0);
    click(u"按钮_返回奖励列表"_s);
    QCOMPARE(pageTitle(), u"奖励列表"_s);
    QCOMPARE(awards->model()->rowCount(), 3);

    // The day's copy is a database SQLite reads.
    const QStringList copies = QDir(m_run->filePath(u"server/DB_BAK"_s)).entryList({u"*.mdb"_s}, QDir::Files);
    // Exactly one backup file with the .mdb suffix must exist in the backup folder.
    QCOMPARE(copies.size(), 1);
    const auto copied = sqlitefile::select(m_run->filePath(u"server/DB_BAK/"_s + copies.first()),
                                           u"select count(*) from 工作类别表"_s, {}, sqlitefile::Access::ReadOnly);
    QVERIFY(copied.has_value());
    QVERIFY(copied->first().first().toInt() > 0);
}

QTEST_MAIN(TestSchoolTerm)
#include "tst_schoolterm.moc"
