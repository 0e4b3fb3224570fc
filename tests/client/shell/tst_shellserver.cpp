/*
 * Drives the real main window against a running test server, through ClientFixture, to check
 * connection status texts, the greeting that refills the search semesters, login and
 * initialization, silent renewal of rights after a reconnect, pinning of the server's certificate
 * fingerprint, automatic retries and the checks on a new password. Each test gets a fresh fixture
 * from init, seeded with one teacher and one award row. startConnected points the fixture at the
 * server, starts the window and attaches two spies: one counts greetings handled to their end, the
 * other captures notice texts. waitForGreeting compares that running count with the number of
 * connections made so far, so after one reconnect it waits for 2. logIn and initialize fill a
 * page's edits and click its button once it is enabled.
 */
#include "awardsearch.h"
#include "blockingconnect.h"
#include "clientfixture.h"
#include "gbk.h"
#include "initializationpage.h"
#include "loginpage.h"
#include "messageclient.h"
#include "replyrouter.h"
#include "requests.h"
#include "semesterchoices.h"
#include "serverconnection.h"
#include "testserver.h"
#include "tlstesting.h"
#include "windowdriver.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTcpServer>
#include <QTimer>
#include <QTest>

using namespace Qt::StringLiterals;

// The shell against a real server core: connection, greeting, login, initialization and the silent
// renewal of rights after reconnecting.
class TestShellServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void connectStatus_data();
    void connectStatus();
    void connectingKeepsWindowLive();
    void greetingHoldsLaterReplies();
    void reconnectReloads();
    void loginSuccessAndFailure();
    void refusalIsShown();
    void initializationOpensSetup();
    void reconnectKeepsLoginRights();
    void reconnectKeepsSetupRights();
    void semesterChoiceReconnects();
    void renewalFollowsTheSemester_data();
    void renewalFollowsTheSemester();
    void pinsServerOnFirstUse();
    void olderSettingsGetThePin();
    void unkeepablePinRefuses_data();
    void unkeepablePinRefuses();
    void trustNewCertificate();
    void otherServerRefused_data();
    void otherServerRefused();
    void firstUseNoticeStays();
    void loginEndsLastingNotice();
    void serverGoneAndBack();
    void writeWithoutServerNotSaved();
    void defaultPasswordSuggestsChange();
    void passwordChangeChecks_data();
    void passwordChangeChecks();

private:
    MainWindow &startConnected();
    void waitForGreeting(int count = 1);
    void logIn(const QString &password, const QString &name = QStringLiteral("张三"));
    void initialize(const QString &password);
    QString awardsRequest() const;

    std::unique_ptr<ClientFixture> m_fixture;
    std::unique_ptr<QSignalSpy> m_filled;  // greetings handled to their end
    std::unique_ptr<QSignalSpy> m_notices; // texts of 透明标签_异步发送提示
};

// QtTest runs init before every test function and every data row, so no settings, server rows or
// window state carry over from one test to the next.
void TestShellServer::init()
{
    m_fixture = std::make_unique<ClientFixture>();
    // The tests expect the greeting to name the semester the seeded rows carry, so the server's
    // clock is fixed before the server starts.
    m_fixture->server().setNow(QDateTime(QDate(2019, 4, 1), QTime(9, 0)));
    QVERIFY(m_fixture->startServer());
    // A password that is not a hash yet is compared as it is.
    QVERIFY(m_fixture->server().exec(u"insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码) "
                           "values('张三','教导处主任','语文','无','2018B','管理员','无','abc')"_s));
    // This row is what a successful awards query returns; reconnectKeepsLoginRights looks for its
    // 奖励名称 in the reply.
    QVERIFY(m_fixture->server().exec(u"insert into 绩效考核表(姓名,职务,奖励名称,奖励等级,对应奖金,年度,录入者) "
                           "values('李四','班主任','AA级优课','校级一等奖','60','2018B','张三')"_s));
}

void TestShellServer::cleanup()
{
    // The spies are dropped before the fixture, so they never outlive the objects they watch,
    // which are reached through the fixture's context.
    m_filled.reset();
    m_notices.reset();
    m_fixture.reset();
}

MainWindow &TestShellServer::startConnected()
{
    // Without useServer the window starts against a port where nothing listens, as connectStatus
    // relies on.
    m_fixture->useServer();
    MainWindow &window = m_fixture->start();
    ClientContext *context = m_fixture->context.get();
    // The spies are attached only after start returns, so they count only what the event loop
    // delivers afterwards; the first greeting still arrives after this point.
    m_filled = std::make_unique<QSignalSpy>(&context->session().search(), &AwardSearch::semestersRefilled);
    m_notices = std::make_unique<QSignalSpy>(context, &ClientContext::noticeShown);
    return window;
}

void TestShellServer::waitForGreeting(int count)
{
    // The count is cumulative over the test: 1 after the first connection, 2 after one reconnect.
    // It waits up to 10 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(m_filled->count(), count, 10000);
}

void TestShellServer::logIn(const QString &password, const QString &name)
{
    LoginPage &page = m_fixture->window->loginPage();
    page.编辑框_登录用户名->setText(name);
    page.编辑框_登录密码->setText(password);
    // A click on a disabled button does nothing, so the helper first waits until the button is
    // enabled.
    QTRY_VERIFY(page.按钮_登录->isEnabled());
    QTest::mouseClick(page.按钮_登录, Qt::LeftButton);
}

void TestShellServer::initialize(const QString &password)
{
    InitializationPage &page = m_fixture->window->initializationPage();
    page.编辑框_初始化密码->setText(password);
    QTRY_VERIFY(page.按钮_初始化->isEnabled());
    QTest::mouseClick(page.按钮_初始化, Qt::LeftButton);
}

QString TestShellServer::awardsRequest() const
{
    // This builds the same select the award search would send from its current filters, so after a
    // greeting it carries that semester's filter, for example " where 年度='2018B'".
    const SearchFilters &filters = m_fixture->context->session().search().filters();
    return buildSelectRequest(u"查询奖励全表"_s, u"绩效考核表"_s, {}, {},
                              {filters.semesterFilter, filters.authorFilter, filters.nameFilter, filters.sortOrder});
}

// reachable decides whether the port edit is pointed at the test server; alreadyOpen opens the
// transport before the connect; connectedBefore presets the state flag. The last row keeps the
// flag set while the transport is closed, and expects the status label to keep the sentinel text
// written before the connect.
void TestShellServer::connectStatus_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<bool>("alreadyOpen");
    QTest::addColumn<int>("connectedBefore");
    QTest::addColumn<int>("connectedAfter");
    QTest::addColumn<QString>("status");
    QTest::newRow("opened") << true << false << 0 << 1 << u"连接服务器成功！"_s;
    QTest::newRow("already connected") << true << true << 1 << 1 << u"已经连接！"_s;
    QTest::newRow("server down") << false << false << 0 << 0 << u"服务器可能没打开，连接失败！"_s;
    QTest::newRow("opened while marked connected") << true << false << 1 << 1 << u"旧"_s;
}

void TestShellServer::connectStatus()
{
    QFETCH(bool, reachable);
    QFETCH(bool, alreadyOpen);
    QFETCH(int, connectedBefore);
    QFETCH(int, connectedAfter);
    QFETCH(QString, status);
    // With nothing listening, the first automatic connect fails, which the next line checks.
    MainWindow &window = m_fixture->start(); // port 1: nothing listens
    QCOMPARE(window.透明标签_服务器关闭提示->text(), u"连接失败"_s);
    // The port edit on the initialization page is what the next connect uses, so writing the
    // server's port here makes it reachable.
    if (reachable)
        window.initializationPage().编辑框_端口->setText(QString::number(m_fixture->server().port()));
    if (alreadyOpen)
        QVERIFY(connectAndWait(m_fixture->context->session().transport(), u"127.0.0.1"_s, m_fixture->server().port()));
    // The flag is preset independently of the transport, to see which of the two connectToServer
    // goes by.
    m_fixture->context->session().state().connected = connectedBefore;
    // The sentinel lets the last data row tell whether connectToServer wrote any status at all.
    window.透明标签_服务器关闭提示->setText(u"旧"_s);
    window.connection().connectToServer();
    // The connect completes asynchronously, so the flag and label are compared only once it is no
    // longer in progress.
    QTRY_VERIFY(!m_fixture->context->session().isConnecting());
    QCOMPARE(m_fixture->context->session().state().connected, connectedAfter);
    QCOMPARE(window.透明标签_服务器关闭提示->text(), status);
}

// A server that takes the connection but never answers: the window's events keep turning while
// the status says "正在连接…", and the connect ends as failed.
void TestShellServer::connectingKeepsWindowLive()
{
    // This server accepts at the socket level but never reads or writes, so the client's connect
    // neither succeeds nor is refused.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    // The two settings receive the loopback host and the silent server's port before the window
    // starts.
    m_fixture->setSetting(u"@1/@2/@1"_s, u"127.0.0.1"_s);
    m_fixture->setSetting(u"@1/@2/@2"_s, QString::number(silent.serverPort()));
    MainWindow &window = m_fixture->startConnecting();
    QCOMPARE(window.透明标签_服务器关闭提示->text(), u"正在连接…"_s);
    QString statusWhenFired;
    // The 50 ms timer fires only if the event loop turns during the connect; if the connect
    // blocked, the timer would fire after it ended and read "连接失败" instead.
    QTimer::singleShot(50, this, [&] { statusWhenFired = window.透明标签_服务器关闭提示->text(); });
    QTRY_VERIFY(!statusWhenFired.isEmpty());
    QCOMPARE(statusWhenFired, u"正在连接…"_s);
    // Up to 15 seconds are allowed for the client to give up on the silent server.
    QTRY_COMPARE_WITH_TIMEOUT(window.透明标签_服务器关闭提示->text(), u"连接失败"_s, 15000);
    QCOMPARE(m_fixture->context->session().state().connected, 0);
}

// The replies to the requests the greeting asks for are handled after the search semesters.
void TestShellServer::greetingHoldsLaterReplies()
{
    // Each handler below appends a marker, so the final list shows the order in which the
    // greeting's steps and the replies were handled.
    QStringList order;
    MainWindow &window = startConnected();
    ClientContext &context = *m_fixture->context;
    QCOMPARE(window.透明标签_服务器关闭提示->text(), u"连接成功"_s);
    QCOMPARE(context.session().state().connected, 1);
    connect(&context.session().router(), &ReplyRouter::semesterArrived, this,
            [&](const QString &code) { order << code; });
    // The test itself answers the request for work categories, so the categories reply is one sent
    // during the greeting.
    connect(&context.session().router(), &ReplyRouter::workCategoriesWanted, this, [&] {
        order << u"wanted"_s;
        context.session().send(buildSelectRequest(u"读工作类别"_s, u"工作类别表"_s));
    });
    connect(&context.session().router(), &ReplyRouter::nameListWanted, this, [&] { order << u"names"_s; });
    connect(&context.session().search(), &AwardSearch::semestersRefilled, this, [&] { order << u"filled"_s; });
    connect(&context.session().router(), &ReplyRouter::workCategoriesArrived, this, [&] { order << u"categories"_s; });
    waitForGreeting();
    // The expected order puts "categories" after "filled": the reply to a request made during the
    // greeting is handled only after the semesters were refilled.
    QTRY_COMPARE(order.size(), 5);
    QCOMPARE(order, QStringList({u"2018B"_s, u"wanted"_s, u"names"_s, u"filled"_s, u"categories"_s}));
    QCOMPARE(window.透明标签_学年提示->text(), u"本学期\n2018—2019学年春季学期（2018B）"_s);
    QCOMPARE(context.session().state().currentSemester, u"2018B"_s);
    // The search filter is derived from the greeted semester code, as an SQL where clause.
    QCOMPARE(context.session().search().filters().semesterFilter, u" where 年度='2018B'"_s);
    QCOMPARE(context.session().search().filters().searchSemester, u"2018B"_s);
}

void TestShellServer::reconnectReloads()
{
    MainWindow &window = startConnected();
    ClientContext &context = *m_fixture->context;
    waitForGreeting();
    QSignalSpy names(&context.session().router(), &ReplyRouter::nameListArrived);
    // The test sends the name-list query when the client asks for it, so the reply that fills the
    // login list arrives on the new connection.
    connect(&context.session().router(), &ReplyRouter::nameListWanted, this, [&] {
        context.session().send(
            u"查询名单列表@@教师名单表@@@@select distinct 姓名 from 教师名单表 where 年度 like '%2018%' "
            "order by 姓名 asc"_s);
    });
    // Reconnect first disconnects synchronously: the status, the cleared flag and the disabled
    // connect button are visible before any event is processed.
    window.navigate(NavigationItem::Reconnect);
    QCOMPARE(window.透明标签_服务器关闭提示->text(), u"已主动断开服务器！"_s);
    QCOMPARE(context.session().state().connected, 0);
    QVERIFY(!window.按钮_连接->isEnabled());
    QTRY_COMPARE(window.透明标签_服务器关闭提示->text(), u"连接服务器成功！"_s);
    QVERIFY(window.按钮_连接->isEnabled());
    // The second greeting comes from the new connection.
    waitForGreeting(2);
    QTRY_COMPARE(names.count(), 1);
    // Only the one seeded teacher matches the query, so the list holds exactly one name.
    QCOMPARE(window.loginPage().列表框_教师姓名选择_登录->count(), 1);
    QCOMPARE(window.loginPage().列表框_教师姓名选择_登录->item(0)->text(), u"张三"_s);
}

void TestShellServer::loginSuccessAndFailure()
{
    MainWindow &window = startConnected();
    ClientContext &context = *m_fixture->context;
    waitForGreeting();
    // Moving to 关于 first shows whether a failed login switches the page; it must not.
    window.navigate(NavigationItem::About);
    logIn(u"wrong"_s);
    QTRY_COMPARE(m_notices->count(), 1);
    const QString refused = u"登录失败：姓名或密码不对，或此人不能登录（非职务教师、不在本学期名单中）"_s;
    QCOMPARE(m_notices->at(0).at(0).toString(), refused);
    QCOMPARE(context.session().state().loggedIn, 0);
    // A failed login leaves the current page as it was.
    QCOMPARE(window.选择夹1->currentIndex(), int(Page::About));
    // A name the roster lacks gets the same answer instead of silence.
    logIn(u"abc"_s, u"赵六"_s);
    QTRY_COMPARE(m_notices->count(), 2);
    QCOMPARE(m_notices->at(1).at(0).toString(), refused);
    // Clearing the spy lets the success case be checked from index 0.
    m_notices->clear();

    QSignalSpy groups(m_fixture->window.get(), &MainWindow::searchGroupsShown);
    logIn(u"abc"_s);
    QTRY_COMPARE(m_notices->count(), 1);
    QCOMPARE(m_notices->at(0).at(0).toString(), u"登录成功：张三（教导处主任）"_s);
    QCOMPARE(context.session().state().loggedIn, 1);
    // The seeded password is not the default one, so no suggestion dialog appears.
    QVERIFY(m_fixture->dialogs.shown().isEmpty()); // not the default password: nothing suggested
    QVERIFY(!window.loginPage().分组框_修改登录密码->isHidden());
    // A successful login moves to the awards page and shows the search groups once, with true.
    QCOMPARE(window.选择夹1->currentIndex(), int(Page::Awards));
    QCOMPARE(groups.count(), 1);
    QCOMPARE(groups.at(0).at(0).toBool(), true);
    QCOMPARE(context.session().state().全_当前用户, u"张三"_s);
}

void TestShellServer::refusalIsShown()
{
    startConnected();
    waitForGreeting();
    // The request is sent past the UI on a connection where nobody logged in, so the server
    // refuses it and the refusal becomes a notice.
    m_fixture->context->session().send(awardsRequest()); // nobody logged in on this connection
    QTRY_COMPARE(m_notices->count(), 1);
    QVERIFY(m_notices->at(0).at(0).toString().startsWith(u"操作被拒绝："_s));
}

void TestShellServer::initializationOpensSetup()
{
    MainWindow &window = startConnected();
    InitializationPage &page = window.initializationPage();
    waitForGreeting();
    // The wrong attempt is answered before the next one, so the spy created after it counts only
    // the accepted attempt.
    initialize(u"wrong"_s); // answered before the next one
    QSignalSpy accepted(&m_fixture->context->session().router(), &ReplyRouter::setupAccepted);
    initialize(u"pelox"_s);
    QTRY_COMPARE(accepted.count(), 1);
    QVERIFY(!page.分组框_修改初化密码->isHidden());
    QVERIFY(!page.分组框_修改奖励金额->isHidden());
    // The setup boxes must show the initializer name the server stores, read here from its table.
    const QString initializer = m_fixture->server().rows(u"select 录入者姓名 from 系统设置表"_s).value(0).value(0);
    QCOMPARE(page.编辑框_修改初始化密码->text(), u"pelox"_s);
    QCOMPARE(page.编辑框_修改录入者姓名->text(), initializer);
    QCOMPARE(m_fixture->context->session().initializerName(), initializer);
    // Only the wrong attempt produced a notice; the accepted one shows the setup boxes instead.
    QCOMPARE(m_notices->count(), 1);
    QCOMPARE(m_notices->at(0).at(0).toString(), u"初始化密码不对，请重新输入"_s);
}

void TestShellServer::reconnectKeepsLoginRights()
{
    MainWindow &window = startConnected();
    ClientContext &context = *m_fixture->context;
    waitForGreeting();
    logIn(u"abc"_s);
    QTRY_COMPARE(context.session().state().loggedIn, 1);
    // Moving to 关于 before reconnecting shows that the renewal does not switch pages.
    window.navigate(NavigationItem::About);
    // The notice count is noted so the renewal can be shown to add none.
    const int notices = m_notices->count();

    window.navigate(NavigationItem::Reconnect);
    waitForGreeting(2);
    QSignalSpy awards(&context.session().router(), &ReplyRouter::awardsArrived);
    // Sent past the UI; without a renewed login the server would refuse it, as refusalIsShown
    // shows.
    context.session().send(awardsRequest());
    QVERIFY(awards.wait(10000));
    // The reply's payload is GBK bytes, decoded leniently before searching for the seeded award.
    QVERIFY(gbk::decodeLenient(awards.at(0).at(0).toByteArray()).contains(u"AA级优课"_s));
    QCOMPARE(m_notices->count(), notices); // renewed silently
    QCOMPARE(window.选择夹1->currentIndex(), int(Page::About));
    QCOMPARE(context.session().state().loggedIn, 1);
}

void TestShellServer::reconnectKeepsSetupRights()
{
    MainWindow &window = startConnected();
    ClientContext &context = *m_fixture->context;
    InitializationPage &page = window.initializationPage();
    waitForGreeting();
    QSignalSpy accepted(&context.session().router(), &ReplyRouter::setupAccepted);
    initialize(u"pelox"_s);
    QTRY_COMPARE(accepted.count(), 1);
    window.navigate(NavigationItem::InitializeRoster);
    // Text typed into the setup page must survive the reconnect, so the renewal must not refill
    // the page.
    page.编辑框_修改初始化密码->setText(u"正在输入"_s);

    window.navigate(NavigationItem::Reconnect);
    waitForGreeting(2);
    QSignalSpy amounts(&context.session().router(), &ReplyRouter::amountsArrived);
    // Reading the amounts needs setup rights on the new connection; a refusal would show up as a
    // notice.
    context.session().send(
        u"读取奖励金额@@工作类别表@@id,奖励等级,对应奖金@@select id,奖励等级,对应奖金 from 工作类别表"_s);
    QVERIFY(amounts.wait(10000));
    // The renewal does not emit setupAccepted again, which would reopen and refill the setup
    // boxes.
    QCOMPARE(accepted.count(), 1);
    QVERIFY(!page.分组框_修改初化密码->isHidden());
    QCOMPARE(page.编辑框_修改初始化密码->text(), u"正在输入"_s);
    QCOMPARE(m_notices->count(), 0);
}

void TestShellServer::semesterChoiceReconnects()
{
    MainWindow &window = startConnected();
    ClientContext &context = *m_fixture->context;
    InitializationPage &page = window.initializationPage();
    waitForGreeting();
    QSignalSpy accepted(&context.session().router(), &ReplyRouter::setupAccepted);
    initialize(u"pelox"_s);
    QTRY_COMPARE(accepted.count(), 1);

    // Index 3 is taken from the combo's items, whose data are semester codes.
    const int index = 3;
    const QString chosen = page.组合框_服务器学期->itemData(index).toString();
    // The confirmation dialog is faked, so its answer is set before the choice is made.
    m_fixture->dialogs.answerConfirm(true);
    page.组合框_服务器学期->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
    // signal is emitted by hand.
    Q_EMIT page.组合框_服务器学期->activated(index);
    // The chosen semester is written to the settings at once, before the reconnect.
    QCOMPARE(m_fixture->setting(u"@1/年度信息/@1"_s), chosen);
    // Choosing a semester disconnects and reconnects, and the greeting then reports the chosen
    // semester.
    QTRY_COMPARE(window.透明标签_服务器关闭提示->text(), u"已主动断开服务器！"_s);
    waitForGreeting(2);
    QCOMPARE(context.session().state().currentSemester, chosen);
    QCOMPARE(window.透明标签_学年提示->text(), u"本学期\n"_s + semesterTitle(chosen));
    QTRY_COMPARE(window.透明标签_服务器关闭提示->text(), u"连接服务器成功！"_s);
}

void TestShellServer::renewalFollowsTheSemester_data()
{
    QTest::addColumn<bool>("onNewRoster");
    QTest::newRow("on the new roster") << true;
    QTest::newRow("missing from the new roster") << false;
}

// The renewed login asks for the semester the server greets with after the change.
void TestShellServer::renewalFollowsTheSemester()
{
    QFETCH(bool, onNewRoster);
    MainWindow &window = startConnected();
    ClientContext &context = *m_fixture->context;
    InitializationPage &page = window.initializationPage();
    waitForGreeting();
    logIn(u"abc"_s);
    QTRY_COMPARE(context.session().state().loggedIn, 1);
    QSignalSpy accepted(&context.session().router(), &ReplyRouter::setupAccepted);
    initialize(u"pelox"_s);
    QTRY_COMPARE(accepted.count(), 1);

    // Item 0 must differ from the seeded semester, or the change and the renewal would not be
    // exercised.
    const QString chosen = page.组合框_服务器学期->itemData(0).toString();
    QVERIFY(chosen != u"2018B"_s);
    if (onNewRoster) {
        // A roster row for the chosen semester decides whether the renewed login can succeed
        // there.
        QVERIFY(m_fixture->server().exec(u"insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码) "
                               "values('张三','教导处主任','语文','无',?,'管理员','无','abc')"_s,
                               {chosen}));
    }
    m_fixture->dialogs.answerConfirm(true);
    page.组合框_服务器学期->setCurrentIndex(0);
    Q_EMIT page.组合框_服务器学期->activated(0);
    waitForGreeting(2);
    QCOMPARE(context.session().state().currentSemester, chosen);
    // The renewed login is asked for the new semester: it holds only when the teacher is on that
    // semester's roster.
    QTRY_COMPARE(context.session().state().loggedIn, onNewRoster ? 1 : 0);

    // An insert for the chosen semester tests the renewed rights; it must be stored when logged in
    // and refused otherwise.
    const QString insert = buildInsertRequest(
        u"插入绩效奖励"_s, u"绩效考核表"_s, u"张三"_s, {}, u"姓名,职务,奖励名称,奖励等级,对应奖金,年度,录入者"_s,
        u"'张三','教师','说课','一等奖','10','"_s + chosen + u"','张三'"_s, chosen, u"张三"_s);
    const int notices = m_notices->count();
    context.session().send(insert);
    // The stored rows are counted on the server, so the refused case proves nothing was written.
    const auto stored = [&] {
        return m_fixture->server().rows(u"select count(*) from 绩效考核表 where 年度=?"_s, {chosen}).value(0).value(0);
    };
    if (onNewRoster) {
        QTRY_COMPARE(stored(), u"1"_s);
    } else {
        QTRY_COMPARE(m_notices->count(), notices + 1);
        QVERIFY(m_notices->last().at(0).toString().startsWith(u"操作被拒绝："_s));
        QCOMPARE(stored(), u"0"_s);
    }
}

// The first connection remembers the server's fingerprint and says so once; later ones check it quietly.
void TestShellServer::pinsServerOnFirstUse()
{
    const QString fingerprint = m_fixture->server().core().fingerprint();
    MainWindow &window = startConnected();
    QCOMPARE(window.透明标签_服务器关闭提示->text(), u"连接成功"_s);
    // The pin is saved to the settings on the first connection.
    QCOMPARE(m_fixture->setting(u"@1/服务器证书/指纹"_s), fingerprint);
    const QString about = m_fixture->find<QLabel>(u"标签_服务器证书"_s)->text();
    QVERIFY2(about.contains(fingerprint) && about.contains(u"已记住"_s), qPrintable(about));
    // With the pin matching, there is nothing new to trust, so the button stays hidden.
    QVERIFY(m_fixture->find<QPushButton>(u"按钮_信任新证书"_s)->isHidden());
    // The first-use notice carries the fingerprint so the user can compare it with the server's.
    QVERIFY2(window.透明标签_异步发送提示->text().contains(fingerprint),
             qPrintable(window.透明标签_异步发送提示->text()));
    waitForGreeting();

    window.navigate(NavigationItem::Reconnect);
    QTRY_COMPARE(window.透明标签_服务器关闭提示->text(), u"连接服务器成功！"_s);
    waitForGreeting(2);
    // After the reconnect no notice mentions the fingerprint: it is checked without being
    // announced again.
    for (const QList<QVariant> &notice : std::as_const(*m_notices))
        QVERIFY(!notice.at(0).toString().contains(fingerprint));
    QCOMPARE(m_fixture->setting(u"@1/服务器证书/指纹"_s), fingerprint);
    QVERIFY(m_fixture->dialogs.shown().isEmpty());
}

// An older settings file has no element for the pin: it is appended after every other element,
// the first fingerprint is kept there and every later connection is checked against it.
void TestShellServer::olderSettingsGetThePin()
{
    // Removing the pin element imitates a settings file written before pins existed.
    m_fixture->removeFromSettings(u"<服务器证书>.*</服务器证书>"_s);
    // The values at these positional paths are recorded so the test can show that adding the pin
    // left every other element untouched.
    const QStringList byPosition = {u"@1/@1/@1"_s, u"@1/@1/@2"_s, u"@1/@1/@3"_s, u"@1/@1/@4"_s, u"@1/@2/@1"_s,
                                    u"@1/@3/@1"_s, u"@1/@3/@3"_s, u"@1/@3/@4"_s, u"@1/@4/@1"_s, u"@1/@5/@1"_s};
    QStringList before;
    for (const QString &path : byPosition)
        before << m_fixture->setting(path);
    MainWindow &window = startConnected();
    const QString fingerprint = m_fixture->server().core().fingerprint();
    QCOMPARE(window.透明标签_服务器关闭提示->text(), u"连接成功"_s);
    QCOMPARE(m_fixture->setting(u"@1/服务器证书/指纹"_s), fingerprint);
    // The positional path checked here must yield the same fingerprint as the named one.
    QCOMPARE(m_fixture->setting(u"@1/@7/@1"_s), fingerprint);
    for (qsizetype i = 0; i < byPosition.size(); ++i)
        QCOMPARE(m_fixture->setting(byPosition.at(i)), before.at(i));
    QVERIFY(window.透明标签_异步发送提示->text().contains(u"已记住"_s));
    waitForGreeting();

    window.navigate(NavigationItem::Reconnect);
    QTRY_COMPARE(window.透明标签_服务器关闭提示->text(), u"连接服务器成功！"_s);
    waitForGreeting(2);
    for (const QList<QVariant> &notice : std::as_const(*m_notices))
        QVERIFY(!notice.at(0).toString().contains(u"指纹"_s)); // checked quietly, not pinned anew
    QVERIFY(m_fixture->dialogs.shown().isEmpty());
}

void TestShellServer::unkeepablePinRefuses_data()
{
    // An empty pattern selects the read-only case instead of an edit of the file.
    QTest::addColumn<QString>("pattern"); // what replaces the pin group, or the whole file
    QTest::addColumn<QString>("replacement");
    // Replacing the closing root tag with nothing leaves the file not well-formed.
    QTest::newRow("file not well-formed") << u"</客户端设置>"_s << QString();
    QTest::newRow("pin group holding text") << u"<服务器证书>.*</服务器证书>"_s << u"<服务器证书>旧</服务器证书>"_s;
    QTest::newRow("file read-only") << QString() << QString();
}

// A desk that cannot keep a pin neither connects nor sends anything, and says why.
void TestShellServer::unkeepablePinRefuses()
{
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    m_fixture->useServer();
    if (pattern.isEmpty()) {
        // Only the owner may read; writing is removed.
        QVERIFY(QFile::setPermissions(m_fixture->settingsFile(), QFileDevice::ReadOwner));
        // A user who can still open the file for writing cannot exercise this row, so it is
        // skipped.
        if (QFile settings(m_fixture->settingsFile()); settings.open(QIODevice::ReadWrite))
            QSKIP("this user writes read-only files");
    } else {
        m_fixture->replaceInSettings(pattern, replacement);
    }
    MainWindow &window = m_fixture->start();
    // startConnected is not used here, so only the greeting spy is set up and the notice spy stays
    // empty.
    m_filled = std::make_unique<QSignalSpy>(&m_fixture->context->session().search(), &AwardSearch::semestersRefilled);
    QCOMPARE(window.透明标签_服务器关闭提示->text(), u"无法记录服务器证书，未连接！"_s);
    QCOMPARE(m_fixture->context->session().state().connected, 0);
    QVERIFY(!m_fixture->context->session().transport().isConnected());
    // Exactly one dialog explains the refusal and names the settings file in native separators.
    QCOMPARE(m_fixture->dialogs.shown().size(), 1);
    QVERIFY2(m_fixture->dialogs.shown().first().contains(QDir::toNativeSeparators(m_fixture->settingsFile())),
             qPrintable(m_fixture->dialogs.shown().first()));
    QVERIFY(window.透明标签_服务器关闭提示->toolTip().contains(u"未连接"_s));
    // The 200 ms wait gives a greeting the chance to arrive, so the zero count below means none
    // came.
    QTest::qWait(200);
    QCOMPARE(m_filled->count(), 0); // no greeting was ever handled
}

// After a refused certificate the page 关于 offers the new one; only an explicit Yes to the warning,
// which shows both fingerprints, pins it.
void TestShellServer::trustNewCertificate()
{
    // The pin is set to another identity's fingerprint, so the server's real one does not match.
    const QString old = tls::fingerprint(tlstesting::otherIdentity().certificate);
    const QString presented = m_fixture->server().core().fingerprint();
    m_fixture->setSetting(u"@1/服务器证书/指纹"_s, old);
    MainWindow &window = startConnected();
    QCOMPARE(window.透明标签_服务器关闭提示->text(), u"服务器证书不符，已停止连接！"_s);
    auto *label = m_fixture->find<QLabel>(u"标签_服务器证书"_s);
    auto *trust = m_fixture->find<QPushButton>(u"按钮_信任新证书"_s);
    QVERIFY(label && trust);
    QVERIFY(label->text().contains(presented) && label->text().contains(old));
    // The status label's tooltip repeats the text of the certificate label on 关于.
    QCOMPARE(window.透明标签_服务器关闭提示->toolTip(), label->text());
    window.navigate(NavigationItem::About);
    QVERIFY(!trust->isHidden());

    m_fixture->dialogs.clear();
    // With no answer set, the faked confirmation returns No, so the pin must stay unchanged.
    QTest::mouseClick(trust, Qt::LeftButton); // no answer given: No
    QCOMPARE(m_fixture->dialogs.shown().size(), 1);
    const QString warning = m_fixture->dialogs.shown().first();
    // The warning shows both fingerprints and the command that prints the server's own.
    QVERIFY2(warning.contains(old) && warning.contains(presented) && warning.contains(u"server --fingerprint"_s),
             qPrintable(warning));
    QCOMPARE(m_fixture->setting(u"@1/服务器证书/指纹"_s), old);
    QCOMPARE(m_fixture->context->session().state().connected, 0);

    m_fixture->dialogs.answerConfirm(true);
    QTest::mouseClick(trust, Qt::LeftButton);
    // On Yes the pin is replaced at once, and a connection to the server follows.
    QCOMPARE(m_fixture->setting(u"@1/服务器证书/指纹"_s), presented);
    QTRY_COMPARE(window.透明标签_服务器关闭提示->text(), u"连接服务器成功！"_s);
    waitForGreeting();
    QVERIFY(trust->isHidden());
    QVERIFY(label->text().contains(presented) && label->text().contains(u"已记住"_s));
    QCOMPARE(window.透明标签_服务器关闭提示->toolTip(), label->text());
}

void TestShellServer::otherServerRefused_data()
{
    QTest::addColumn<QString>("pinned");
    QTest::newRow("an installer set another server's") << tls::fingerprint(tlstesting::otherIdentity().certificate);
    // A value that is not a fingerprint at all is refused like a mismatch, not treated as a
    // missing pin.
    QTest::newRow("not a fingerprint") << u"00:11"_s;
}

// A pinned desk stops before it sends anything, says which fingerprints differ and keeps its pin.
void TestShellServer::otherServerRefused()
{
    QFETCH(QString, pinned);
    m_fixture->setSetting(u"@1/服务器证书/指纹"_s, pinned);
    MainWindow &window = startConnected();
    QCOMPARE(window.透明标签_服务器关闭提示->text(), u"服务器证书不符，已停止连接！"_s);
    QCOMPARE(m_fixture->context->session().state().connected, 0);
    QVERIFY(!m_fixture->context->session().transport().isConnected());
    QCOMPARE(m_fixture->dialogs.shown().size(), 1);
    const QString message = m_fixture->dialogs.shown().first();
    QVERIFY2(message.contains(pinned) && message.contains(m_fixture->server().core().fingerprint()), qPrintable(message));
    QVERIFY(message.contains(u"server --fingerprint"_s));
    QCOMPARE(m_fixture->setting(u"@1/服务器证书/指纹"_s), pinned);
    QVERIFY(!m_fixture->find<QPushButton>(u"按钮_信任新证书"_s)->isHidden());

    // A second attempt is refused the same way and shows a second dialog.
    window.connection().connectToServer(); // a second try is refused the same way
    QTRY_COMPARE(window.透明标签_服务器关闭提示->text(), u"服务器证书不符，已停止连接！"_s);
    QCOMPARE(m_fixture->dialogs.shown().size(), 2);
    QTest::qWait(200);
    QCOMPARE(m_filled->count(), 0); // no greeting was ever handled
}

// The fingerprint, 95 characters to compare with the server's, stays until it is dismissed.
void TestShellServer::firstUseNoticeStays()
{
    const QString fingerprint = m_fixture->server().core().fingerprint();
    MainWindow &window = startConnected();
    WindowDriver driver(window);
    waitForGreeting();
    // Three notice durations are more than any timed notice lasts, so a visible label here means
    // the notice stays.
    QTest::qWait(3 * m_fixture->context->timings().notice);
    auto *label = driver.find<QLabel>(u"透明标签_异步发送提示"_s);
    QVERIFY(!label->isHidden());
    QVERIFY2(label->text().contains(fingerprint), qPrintable(label->text()));
    // The text can be selected, so the fingerprint can be copied.
    QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
    driver.click(u"按钮_关闭提示"_s);
    QVERIFY(label->isHidden());
}

// A lasting notice comes back after short ones until the user logs in; then the login's notice
// is the last word.
void TestShellServer::loginEndsLastingNotice()
{
    MainWindow &window = startConnected();
    WindowDriver driver(window);
    waitForGreeting();
    auto *label = driver.find<QLabel>(u"透明标签_异步发送提示"_s);
    const QString fingerprint = m_fixture->server().core().fingerprint();
    // A short notice takes the label for its own time; afterwards the lasting fingerprint notice
    // must return.
    m_fixture->context->showNotice(u"短提示"_s);
    QTest::qWait(2 * m_fixture->context->timings().notice);
    QVERIFY2(label->text().contains(fingerprint), qPrintable(label->text()));
    QVERIFY(!label->isHidden());

    logIn(u"abc"_s);
    // The login's notice replaces the lasting one and then hides like a short notice.
    QTRY_COMPARE(label->text(), u"登录成功：张三（教导处主任）"_s);
    QTRY_VERIFY(label->isHidden());
    QTest::qWait(2 * m_fixture->context->timings().notice);
    // After the login, the lasting notice does not come back.
    QVERIFY2(label->isHidden(), qPrintable(label->text()));
    QVERIFY(driver.find<QPushButton>(u"按钮_关闭提示"_s)->isHidden());
}

// The server stops: 登录 says there is no connection, the client tries again by itself after
// growing pauses shown under the status, and once the server is back it is connected, greeted and
// logged in again without a click.
void TestShellServer::serverGoneAndBack()
{
    MainWindow &window = startConnected();
    WindowDriver driver(window);
    ClientContext &context = *m_fixture->context;
    waitForGreeting();
    logIn(u"abc"_s);
    QTRY_COMPARE(context.session().state().loggedIn, 1);
    // Short retry pauses let three attempts happen well within the 15 second wait.
    context.timings().retryFirst = 100;
    context.timings().retryLongest = 400;
    QStringList retries;
    // Only the part after the first full-width parenthesis is kept, deduplicated, so a status like
    // "…（第 1 次）" adds "第 1 次）" once however often it is re-sent; empty texts are skipped.
    connect(&window.connection(), &ServerConnection::retryStatusChanged, this, [&](const QString &text) {
        if (!text.isEmpty() && !retries.contains(text.section(u'（', 1)))
            retries << text.section(u'（', 1);
    });

    m_fixture->server().stop();
    QTRY_COMPARE(window.透明标签_服务器关闭提示->text(), u"服务器已经退出或是未连接！"_s);
    QTRY_VERIFY(window.透明标签_自动重连提示->text().contains(u"秒后自动重新连接"_s));
    driver.navigate(u"登录"_s);
    m_notices->clear();
    driver.click(u"按钮_登录"_s);
    // The refusal is compared without waiting: the login button shows it at once when there is no
    // connection.
    QCOMPARE(m_notices->count(), 1);
    QVERIFY2(m_notices->at(0).at(0).toString().startsWith(u"没有连接服务器，无法登录"_s),
             qPrintable(m_notices->at(0).at(0).toString()));
    QTRY_VERIFY_WITH_TIMEOUT(retries.size() >= 3, 15000);
    QCOMPARE(retries.mid(0, 3), QStringList({u"第 1 次）"_s, u"第 2 次）"_s, u"第 3 次）"_s}));

    // The restarted server listens on a new port, so the port edit is updated for the next retry
    // to reach it.
    QVERIFY(m_fixture->server().start()); // the same certificate, on a port of its own
    window.initializationPage().编辑框_端口->setText(QString::number(m_fixture->server().port()));
    QTRY_COMPARE_WITH_TIMEOUT(window.透明标签_服务器关闭提示->text(), u"连接服务器成功！"_s, 15000);
    // Once connected, the retry status is cleared.
    QVERIFY(window.透明标签_自动重连提示->text().isEmpty());
    waitForGreeting(2);
    QSignalSpy awards(&context.session().router(), &ReplyRouter::awardsArrived);
    context.session().send(awardsRequest());
    // An awards reply, rather than a refusal, shows the login was renewed on the new connection.
    QVERIFY(awards.wait(10000)); // the login was renewed on the new connection
    QCOMPARE(context.session().state().loggedIn, 1);
}

// A change made while the server is gone is not dropped without a word.
void TestShellServer::writeWithoutServerNotSaved()
{
    MainWindow &window = startConnected();
    WindowDriver driver(window);
    waitForGreeting();
    logIn(u"abc"_s);
    QTRY_COMPARE(m_fixture->context->session().state().loggedIn, 1);
    m_fixture->server().stop();
    // The test waits until the client has noticed the lost server before trying the change.
    QTRY_COMPARE(m_fixture->context->session().state().connected, 0);

    driver.navigate(u"登录"_s);
    driver.find<QLineEdit>(u"编辑框_新登录密码"_s)->setText(u"new-secret"_s);
    driver.find<QLineEdit>(u"编辑框_确认新登录密码"_s)->setText(u"new-secret"_s);
    driver.click(u"按钮_修改登录密码"_s);
    QCOMPARE(m_fixture->dialogs.shown(), QStringList{u"没有连接服务器，登录密码没有修改"_s});
    auto *label = driver.find<QLabel>(u"透明标签_异步发送提示"_s);
    QCOMPARE(label->text(), u"没有连接服务器，刚才的修改没有保存。连接恢复后请再做一次。"_s);
    QTest::qWait(3 * m_fixture->context->timings().notice);
    QVERIFY(!label->isHidden()); // stays until dismissed
    // The password kept in the session is still the old one, since nothing reached the server.
    QCOMPARE(m_fixture->context->session().state().loginPassword, u"abc"_s);
}

// A login with the name's initials is answered with the suggestion to change it; Yes leads to the
// boxes, and the change is confirmed only once the server took it.
void TestShellServer::defaultPasswordSuggestsChange()
{
    // This teacher's stored password is the default, which the login is answered with a suggestion
    // to change.
    QVERIFY(m_fixture->server().exec(u"insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码) "
                                     "values('王五','班主任','数学','无','2018B','管理员','无','ww')"_s));
    MainWindow &window = startConnected();
    WindowDriver driver(window);
    ClientContext &context = *m_fixture->context;
    waitForGreeting();
    // The suggestion's confirmation is answered Yes in advance, since dialogs are faked.
    m_fixture->dialogs.answerConfirm(true);
    logIn(u"ww"_s, u"王五"_s);
    QTRY_COMPARE(m_fixture->dialogs.shown().size(), 1);
    QVERIFY2(m_fixture->dialogs.shown().first().contains(u"默认密码"_s), qPrintable(m_fixture->dialogs.shown().first()));
    QTRY_COMPARE(driver.pageTitle(), u"登录"_s);
    QVERIFY(!driver.find<QGroupBox>(u"分组框_修改登录密码"_s)->isHidden());

    driver.find<QLineEdit>(u"编辑框_新登录密码"_s)->setText(u"wang-5"_s);
    driver.find<QLineEdit>(u"编辑框_确认新登录密码"_s)->setText(u"wang-5"_s);
    m_notices->clear();
    driver.click(u"按钮_修改登录密码"_s);
    QTRY_VERIFY(!m_notices->isEmpty());
    // The confirmation notice comes only after the server took the change, and the session then
    // holds the new password.
    QCOMPARE(m_notices->last().at(0).toString(), u"登录密码已修改，下次登录请用新密码。"_s);
    QCOMPARE(context.session().state().loginPassword, u"wang-5"_s);
    // The server stores the new password as a hash, so the plain text is not found in the column.
    QVERIFY(!m_fixture->server().rows(u"select 密码 from 教师名单表 where 姓名='王五'"_s).value(0).value(0).contains(
        u"wang-5"_s)); // kept as a hash

    m_notices->clear();
    // The old default no longer logs in.
    logIn(u"ww"_s, u"王五"_s);
    QTRY_COMPARE(m_notices->count(), 1);
    QVERIFY(m_notices->at(0).at(0).toString().startsWith(u"登录失败"_s));
    QTRY_VERIFY(window.loginPage().按钮_登录->isEnabled());
    logIn(u"wang-5"_s, u"王五"_s);
    QTRY_COMPARE(m_notices->count(), 2);
    QCOMPARE(m_notices->at(1).at(0).toString(), u"登录成功：王五（班主任）"_s);
    // Logging in with a password that is not the default shows no second suggestion.
    QCOMPARE(m_fixture->dialogs.shown().size(), 1); // no suggestion any more
}

void TestShellServer::passwordChangeChecks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("told");
    // Each row gives the two typed values and the single dialog text expected for them.
    QTest::newRow("empty") << QString() << QString() << u"请输入新密码"_s;
    QTest::newRow("typed differently") << u"abc1"_s << u"abc2"_s << u"两次输入的新密码不一样，请重新输入"_s;
    QTest::newRow("the default again") << u"zs"_s << u"zs"_s << u"新密码不能是默认密码（姓名的拼音首字母）"_s;
}

// What cannot be a new password is refused before anything is sent; the old one still logs in.
void TestShellServer::passwordChangeChecks()
{
    QFETCH(QString, typed);
    QFETCH(QString, repeated);
    QFETCH(QString, told);
    MainWindow &window = startConnected();
    WindowDriver driver(window);
    waitForGreeting();
    logIn(u"abc"_s);
    QTRY_COMPARE(m_fixture->context->session().state().loggedIn, 1);
    driver.navigate(u"登录"_s);
    driver.find<QLineEdit>(u"编辑框_新登录密码"_s)->setText(typed);
    driver.find<QLineEdit>(u"编辑框_确认新登录密码"_s)->setText(repeated);
    driver.click(u"按钮_修改登录密码"_s);
    // Exactly one dialog names the reason, and no request is sent.
    QCOMPARE(m_fixture->dialogs.shown(), QStringList{told});
    m_notices->clear();
    // Logging in again with the old password proves nothing was changed on the server.
    logIn(u"abc"_s);
    QTRY_COMPARE(m_notices->count(), 1);
    QCOMPARE(m_notices->at(0).at(0).toString(), u"登录成功：张三（教导处主任）"_s);
}

// QTEST_MAIN supplies main, creating the application object these widget tests need before running
// every test slot.
QTEST_MAIN(TestShellServer)
#include "tst_shellserver.moc"
