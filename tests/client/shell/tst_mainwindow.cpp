/*
 * Drives the client's main window through a ClientFixture, which builds the window, its settings
 * file, a recorder of dialogs and a client context; every test function creates its own fixture,
 * and the Secret Service started in initTestCase is the only state shared between them. Controls
 * are found by object name, outcomes are read from the session's state, search filters and
 * settings, and server messages are fed straight into the ReplyRouter as gbk bytes, so replies are
 * tested without a network. Questions are answered in advance with answerConfirm, and the recorded
 * dialog texts are compared afterwards. passwordCannotBeRemembered stops the keyring, so it has to
 * stay the last slot.
 */
#include "awardsearch.h"
#include "chinesefiledialog.h"
#include "clientfixture.h"
#include "gbk.h"
#include "initializationpage.h"
#include "loginpage.h"
#include "protocol.h"
#include "replyrouter.h"
#include "windowdriver.h"
#ifndef Q_OS_WIN
#include "secretservice.h"
#endif

#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The window without a server: layout, start-up, countdown, settings, navigation and dialogs.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs these private slots in the order they are declared, which is what lets the
    // store-ending test be placed last.
    void initTestCase();
    void controlsCarryTheirNames();
    void pagesAndNavigationItems();
    void navigationByKeyboard_data();
    void navigationByKeyboard();
    void startUpWithoutServer();
    void countdownEnablesBothButtons();
    void rememberBoxes_data();
    void rememberBoxes();
    void fileWithoutLoginElement();
    void loginByKeyboard();
    void pickingANameClearsThePassword_data();
    void pickingANameClearsThePassword();
    void loginWithoutConnection();
    void noPostNameSaysSoWhenPicked_data();
    void noPostNameSaysSoWhenPicked();
    void nameWithPostClearsNoPostNotice();
    void fileDialogsInChinese_data();
    void fileDialogsInChinese();
    void geometryRoundTrip();
    void missingGeometryKeepsDefault();
    void addressToggle();
    void closeSavesGeometryAndAddress();
    void editRecordsNeedsLogin();
    void navigationKeepsSetupGroups();
    void pageButtons();
    void exitAsksFirst();
    void initializationChecks();
    void initializationPasswordFromSettings();
    void laterNoticeHiddenByEarlierPeriod();
    void lastingNoticeStaysUntilDismissed();
    void checksBeforeWrites();
    void clearPasswordMovesToStore();
    void passwordCannotBeRemembered(); // last: it ends the store

#ifndef Q_OS_WIN
private:
    // Started once for the whole run and stopped only by passwordCannotBeRemembered, so every test
    // declared before it has a working password store.
    SecretService m_service;
#endif
};

// The remembered password goes to a Secret Service of this test's own (on Windows to the
// credential store of the test's Wine prefix).
void TestMainWindow::initTestCase()
{
#ifndef Q_OS_WIN
    // If this fails, QtTest skips every test of the class, and the message is the service's own
    // error text.
    QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
#endif
}

void TestMainWindow::controlsCarryTheirNames()
{
    ClientFixture fixture;
    fixture.start();
    // Object names are part of what the tests and the fixture rely on, so renaming a control here
    // or in the window breaks every lookup by that name.
    const QStringList names = {u"外形框1"_s,
                               u"透明标签_学年提示"_s,
                               u"超级列表框1"_s,
                               u"透明标签_服务器关闭提示"_s,
                               u"选择夹1"_s,
                               u"透明标签_异步发送提示"_s,
                               u"按钮_子夹0"_s,
                               u"按钮_子夹5"_s,
                               u"按钮_连接"_s,
                               u"按钮_断开"_s,
                               u"标签4"_s,
                               u"标签_服务器证书"_s,
                               u"按钮_信任新证书"_s,
                               u"编辑框_登录用户名"_s,
                               u"编辑框_登录密码"_s,
                               u"选择框_记住用户名"_s,
                               u"选择框_记住密码"_s,
                               u"按钮_登录"_s,
                               u"列表框_教师姓名选择_登录"_s,
                               u"透明标签_登录提示"_s,
                               u"按钮_修改登录密码"_s,
                               u"编辑框_初始化密码"_s,
                               u"透明标签16"_s,
                               u"按钮_初始化"_s,
                               u"分组框6"_s,
                               u"IP编辑框_服务器ip"_s,
                               u"编辑框_端口"_s,
                               u"按钮_设置服务器ip"_s,
                               u"分组框_修改初化密码"_s,
                               u"编辑框_修改初始化密码"_s,
                               u"编辑框_修改录入者姓名"_s,
                               u"按钮_修改初始化密码"_s,
                               u"组合框_服务器学期"_s,
                               u"按钮_逐条输入名单"_s,
                               u"按钮_批量导入名单"_s,
                               u"分组框_修改奖励金额"_s,
                               u"按钮_修改奖励金额"_s};
    // find returns null for a missing name, and QVERIFY2 then reports which name is missing.
    for (const QString &name : names)
        QVERIFY2(fixture.find<QWidget>(name), qPrintable(name));
    // The start-up timer is not a widget, so it is looked up as a QTimer on its own.
    QVERIFY(fixture.find<QTimer>(u"时钟_启动等待"_s));
}

void TestMainWindow::pagesAndNavigationItems()
{
    ClientFixture fixture;
    MainWindow &window = fixture.start();
    QCOMPARE(window.windowTitle(), u"Tavrelo"_s);
    // There are eight pages but only six navigation items; the pages are reached through the list,
    // the page buttons and the page's own buttons.
    QCOMPARE(window.选择夹1->count(), 8);
    QStringList pages;
    for (int i = 0; i < window.选择夹1->count(); ++i)
        pages << window.选择夹1->tabText(i);
    QCOMPARE(pages, QStringList({u"登录"_s, u"初始化"_s, u"人员名单"_s, u"教师名单导入"_s, u"奖励列表"_s, u"关于"_s,
                                 u"修改奖励金额"_s, u"奖励汇总"_s}));
    // With the tab bar hidden, a page can change only through the window's own navigation.
    QVERIFY(window.选择夹1->tabBar()->isHidden());

    QStringList captions, hints;
    for (int i = 0; i < window.超级列表框1->count(); ++i) {
        captions << window.超级列表框1->item(i)->text();
        hints << window.超级列表框1->item(i)->toolTip();
        QVERIFY(!window.超级列表框1->item(i)->icon().isNull());
    }
    QCOMPARE(captions,
             QStringList({u"登录"_s, u"初始化名单"_s, u"添加修改信息"_s, u"退出"_s, u"关于"_s, u"重新连接"_s}));
    // The two items without a hint compare equal to QString(), because a QListWidgetItem with no
    // tooltip returns an empty string.
    QCOMPARE(hints, QStringList({u"登录"_s, u"录入信息前要先初始化名单"_s, u"添加修改信息，可查看全部信息"_s, QString(),
                                 QString(), u"重新连接服务器"_s}));
    // No semester is shown before the server has said which one it works in.
    QCOMPARE(fixture.find<QLabel>(u"透明标签_学年提示"_s)->text(), u"本学期\n（服务器还没告知）"_s);
}

void TestMainWindow::navigationByKeyboard_data()
{
    // Keys are kept as ints and cast back with Qt::Key when they are sent.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("asked");

    // Starting from row 0, two Right presses stop on 添加修改信息 without activating it, so the page
    // stays on Login and nothing is asked.
    QTest::newRow("arrows alone only move")
        << QList<int>{Qt::Key_Right, Qt::Key_Right} << int(Page::Login) << QStringList();
    QTest::newRow("Enter on 初始化名单") << QList<int>{Qt::Key_Right, Qt::Key_Return} << int(Page::Initialization)
                                         << QStringList();
    // Four Right presses go from 登录 through 初始化名单, 添加修改信息 and 退出 to 关于, row 4, and the keypad
    // Enter activates it.
    QTest::newRow("keypad Enter on 关于")
        << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Enter} << int(Page::About)
        << QStringList();
    // Space activates 添加修改信息, but without a login the window asks for one and stays on the Login
    // page.
    QTest::newRow("Space on 添加修改信息")
        << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Space} << int(Page::Login) << QStringList{u"请先登录"_s};
    QTest::newRow("left back to 登录") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left,
                                                     Qt::Key_Return}
                                       << int(Page::Login) << QStringList();
}

// The navigation list works from the keyboard as with the mouse.
void TestMainWindow::navigationByKeyboard()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, page);
    QFETCH(QStringList, asked);

    ClientFixture fixture;
    MainWindow &window = fixture.start();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    NavigationList *list = window.超级列表框1;
    // The current row is set first so that the arrow counts in the data rows are measured from 登录.
    list->setCurrentRow(0);
    list->setFocus();
    // Without Tab focus the list could not be reached from the keyboard at all.
    QVERIFY(list->focusPolicy() & Qt::TabFocus);
    for (const int key : keys)
        QTest::keyClick(list, Qt::Key(key));
    QCOMPARE(window.选择夹1->currentIndex(), page);
    QCOMPARE(fixture.dialogs.shown(), asked);
}

void TestMainWindow::startUpWithoutServer()
{
    ClientFixture fixture;
    MainWindow &window = fixture.start();
    // With no server reachable, the start itself reports 连接失败 and leaves the connection flag at 0.
    QCOMPARE(window.透明标签_服务器关闭提示->text(), u"连接失败"_s);
    QCOMPARE(fixture.context->session().state().connected, 0);
    // These default filter strings are SQL fragments appended to the award queries.
    QCOMPARE(fixture.context->session().search().filters().sortOrder, u" order by id asc"_s);
    QCOMPARE(fixture.context->session().search().filters().nameFilter, u" and 姓名<>'非全部教师'"_s);
    QCOMPARE(window.选择夹1->currentIndex(), int(Page::Login));
    QCOMPARE(window.initializationPage().IP编辑框_服务器ip->text(), u"127.0.0.1"_s);
    QCOMPARE(window.initializationPage().编辑框_端口->text(), u"1"_s);
    // isHidden is used because the window is never shown here, and isVisible would be false for
    // every widget.
    QVERIFY(window.initializationPage().IP编辑框_服务器ip->isHidden());
    QVERIFY(window.initializationPage().编辑框_端口->isHidden());
    QVERIFY(window.透明标签_异步发送提示->isHidden());
    QVERIFY(window.initializationPage().分组框_修改初化密码->isHidden());
    QVERIFY(window.initializationPage().分组框_修改奖励金额->isHidden());
    QCOMPARE(window.initializationPage().组合框_服务器学期->count(), 6);
    const int year = QDate::currentDate().year();
    // For year Y the six semesters run from (Y+1)A down to (Y-1)B, with item 0 the newest and item
    // 5 the oldest.
    QCOMPARE(window.initializationPage().组合框_服务器学期->itemData(0).toString(), QString::number(year + 1) + u'A');
    QCOMPARE(window.initializationPage().组合框_服务器学期->itemData(5).toString(), QString::number(year - 1) + u'B');
}

void TestMainWindow::countdownEnablesBothButtons()
{
    ClientFixture fixture;
    MainWindow &window = fixture.start();
    QPushButton *login = window.loginPage().按钮_登录;
    QPushButton *initialize = window.initializationPage().按钮_初始化;
    // Both buttons count down from the same starting text and stay disabled while they do.
    QCOMPARE(login->text(), u"5"_s);
    QCOMPARE(initialize->text(), u"5"_s);
    QVERIFY(!login->isEnabled());
    QVERIFY(!initialize->isEnabled());

    QStringList seen;
    // Connected after the window's own handler, so Qt calls this slot second and it sees the text
    // already updated for that tick: 4, 3, 2, 1, then 登录.
    connect(window.时钟_启动等待, &QTimer::timeout, this, [&] { seen << login->text(); });
    QTRY_VERIFY(login->isEnabled());
    QVERIFY(initialize->isEnabled());
    QCOMPARE(seen, QStringList({u"4"_s, u"3"_s, u"2"_s, u"1"_s, u"登录"_s}));
    QCOMPARE(initialize->text(), u"初始化"_s);
    // After the fifth tick the timer stops, so the buttons are not changed again.
    QVERIFY(!window.时钟_启动等待->isActive());
}

void TestMainWindow::rememberBoxes_data()
{
    QTest::addColumn<bool>("rememberName");
    QTest::addColumn<bool>("rememberPassword");
    QTest::newRow("both") << true << true;
    QTest::newRow("name only") << true << false;
    QTest::newRow("neither") << false << false;
}

void TestMainWindow::rememberBoxes()
{
    QFETCH(bool, rememberName);
    QFETCH(bool, rememberPassword);
    ClientFixture fixture;
    LoginPage *page = &fixture.start().loginPage();
    QTRY_VERIFY(page->按钮_登录->isEnabled());
    // The login name becomes 张三, with the space and the '!' gone, while the remembered name in the
    // file keeps exactly what was typed.
    page->编辑框_登录用户名->setText(u"张 三!"_s);
    page->编辑框_登录密码->setText(u"secret"_s);
    page->选择框_记住用户名->setChecked(rememberName);
    page->选择框_记住密码->setChecked(rememberPassword);
    QTest::mouseClick(page->按钮_登录, Qt::LeftButton);

    QCOMPARE(fixture.context->session().state().全_当前用户, u"张三"_s);
    QCOMPARE(fixture.context->session().state().loginPassword, u"secret"_s);
    QCOMPARE(fixture.context->session().search().filters().authorFilter, u" and 录入者='张三'"_s);
    // Without a server the click is still handled locally, filling the state and the author
    // filter, then pausing the button.
    QVERIFY(!page->按钮_登录->isEnabled()); // paused after the click
    QTRY_VERIFY(page->按钮_登录->isEnabled());
    QCOMPARE(fixture.setting(u"@1/登录/@1"_s), rememberName ? u"张 三!"_s : QString());
    QCOMPARE(fixture.setting(u"@1/登录/@2"_s), QString()); // the store keeps it, never the file
    QCOMPARE(fixture.setting(u"@1/登录/@3"_s), rememberName ? u"真"_s : u"假"_s);
    QCOMPARE(fixture.setting(u"@1/登录/@4"_s), rememberPassword ? u"真"_s : u"假"_s);
    // Once a password is remembered, the settings file must not be readable by group or others.
    if (rememberPassword)
        QCOMPARE(QFile::permissions(fixture.settingsFile()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());

    // Starting again rebuilds the window over the same settings file, which is how remembering is
    // tested across a restart.
    page = &fixture.start().loginPage();
    QCOMPARE(page->编辑框_登录用户名->text(), rememberName ? u"张 三!"_s : QString());
    // Polled with QTRY, so the password may arrive from the store after start returns.
    QTRY_COMPARE(page->编辑框_登录密码->text(), rememberPassword ? u"secret"_s : QString());
    QCOMPARE(page->选择框_记住用户名->isChecked(), rememberName);
    QCOMPARE(page->选择框_记住密码->isChecked(), rememberPassword);
}

void TestMainWindow::fileWithoutLoginElement()
{
    ClientFixture fixture;
    fixture.setSetting(u"@1/登录/@1"_s, u"张三"_s);
    // The regular expression takes out the whole login element, not only its values.
    fixture.removeFromSettings(u"<登录>.*</登录>"_s);
    LoginPage &page = fixture.start().loginPage();
    QVERIFY(page.编辑框_登录用户名->text().isEmpty());
    QVERIFY(page.编辑框_登录密码->text().isEmpty());
    QVERIFY(!page.选择框_记住用户名->isChecked());
    QVERIFY(!page.选择框_记住密码->isChecked());

    QFile file(fixture.settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is read in full before the login so it can be compared byte for byte afterwards.
    const QByteArray before = file.readAll();
    file.close();
    page.编辑框_登录用户名->setText(u"李四"_s);
    page.选择框_记住用户名->setChecked(true);
    QTRY_VERIFY(page.按钮_登录->isEnabled());
    QTest::mouseClick(page.按钮_登录, Qt::LeftButton);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // With no login element in the file, a login with 记住用户名 checked leaves the file exactly as it
    // was.
    QCOMPARE(file.readAll(), before);
}

// Picking a name leads to the password box, and Enter there logs in.
void TestMainWindow::loginByKeyboard()
{
    ClientFixture fixture;
    MainWindow &window = fixture.start();
    window.show();
    // Focus moves only inside an active window, so waiting for exposure alone would not be enough
    // for the hasFocus check.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *names = fixture.find<QListWidget>(u"列表框_教师姓名选择_登录"_s);
    auto *password = fixture.find<QLineEdit>(u"编辑框_登录密码"_s);
    auto *button = fixture.find<QPushButton>(u"按钮_登录"_s);
    names->addItems({u"张三"_s, u"李四"_s});
    names->setFocus();
    // Selecting row 1 fills the name box with 李四 and then hands focus to the password box.
    names->setCurrentRow(1);
    QCOMPARE(fixture.find<QLineEdit>(u"编辑框_登录用户名"_s)->text(), u"李四"_s);
    QTRY_VERIFY(password->hasFocus());

    QTest::keyClicks(password, u"ls"_s);
    QTest::keyClick(password, Qt::Key_Return); // still counting down: nothing is sent
    QVERIFY(fixture.context->session().state().全_当前用户.isEmpty());
    QTRY_VERIFY(button->isEnabled());
    QTest::keyClick(password, Qt::Key_Return);
    // The second Enter, after the countdown, sends the same login a click would send.
    QCOMPARE(fixture.context->session().state().全_当前用户, u"李四"_s);
    QCOMPARE(fixture.context->session().state().loginPassword, u"ls"_s);
    QVERIFY(!button->isEnabled()); // paused as after a click
}

void TestMainWindow::pickingANameClearsThePassword_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("password");
    QTest::newRow("another name") << u"李四"_s << QString();
    // Picking the same name again is not a change of teacher, so the typed password stays.
    QTest::newRow("the same name again") << u"张三"_s << u"zs-secret"_s;
}

// The next teacher at the desk never starts with the password the one before typed.
void TestMainWindow::pickingANameClearsThePassword()
{
    QFETCH(QString, picked);
    QFETCH(QString, password);
    ClientFixture fixture;
    MainWindow &window = fixture.start();
    WindowDriver driver(window);
    driver.find<QListWidget>(u"列表框_教师姓名选择_登录"_s)->addItems({u"张三"_s, u"李四"_s});
    // 张三 is picked first so that the second pick is either a change of name or the same name
    // again.
    driver.pickInList(u"列表框_教师姓名选择_登录"_s, u"张三"_s);
    driver.find<QLineEdit>(u"编辑框_登录密码"_s)->setText(u"zs-secret"_s);
    driver.pickInList(u"列表框_教师姓名选择_登录"_s, picked);
    QCOMPARE(driver.find<QLineEdit>(u"编辑框_登录用户名"_s)->text(), picked);
    QCOMPARE(driver.find<QLineEdit>(u"编辑框_登录密码"_s)->text(), password);
}

// 登录 without a server says so instead of nothing.
void TestMainWindow::loginWithoutConnection()
{
    ClientFixture fixture;
    MainWindow &window = fixture.start();
    WindowDriver driver(window);
    driver.find<QListWidget>(u"列表框_教师姓名选择_登录"_s)->addItem(u"张三"_s);
    driver.pickInList(u"列表框_教师姓名选择_登录"_s, u"张三"_s);
    driver.find<QLineEdit>(u"编辑框_登录密码"_s)->setText(u"abc"_s);
    driver.click(u"按钮_登录"_s);
    auto *notice = driver.find<QLabel>(u"透明标签_异步发送提示"_s);
    // The notice replaces a silent failure, and the state stays logged out.
    QVERIFY(!notice->isHidden());
    QVERIFY2(notice->text().startsWith(u"没有连接服务器，无法登录"_s), qPrintable(notice->text()));
    QCOMPARE(fixture.context->session().state().loggedIn, 0);
}

// A name the roster gives no post can never log in: the page says so as soon as it is picked, or as
// soon as the server says so, and says nothing before the server has answered.
void TestMainWindow::noPostNameSaysSoWhenPicked_data()
{
    QTest::addColumn<QString>("names");
    // Names in these messages are separated by ##, and the no-post reply lists its names after
    // 非职务名单.
    QTest::addColumn<QString>("noPostReply"); // empty: not answered yet
    QTest::addColumn<bool>("answeredAfterPick");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("notice");
    const QString names = u"张三##李四##"_s;
    const QString liSi = u"####非职务名单##李四##"_s;
    const QString liSiCannot = u"李四没有职务（非职务教师），不能登录"_s;
    QTest::newRow("no post") << names << liSi << false << u"李四"_s << liSiCannot;
    // Here the no-post reply comes only after the pick, and the notice must still appear once it
    // arrives.
    QTest::newRow("no post, answered after the pick") << names << liSi << true << u"李四"_s << liSiCannot;
    QTest::newRow("a post") << names << liSi << false << u"张三"_s << QString();
    // The reply lists nobody, so 李四 has a post and no notice is shown.
    QTest::newRow("none without a post") << names << u"####非职务名单##"_s << false << u"李四"_s << QString();
    QTest::newRow("not answered yet") << names << QString() << false << u"李四"_s << QString();
    // The tab in the name is written into the notice as the two characters \t, so the label never
    // shows a raw control character.
    QTest::newRow("a tab in the name is shown, not obeyed")
        << u"王\t五##"_s << u"####非职务名单##王\t五##"_s << false << u"王\t五"_s
        << u"王\\t五没有职务（非职务教师），不能登录"_s;
}

void TestMainWindow::noPostNameSaysSoWhenPicked()
{
    QFETCH(QString, names);
    QFETCH(QString, noPostReply);
    QFETCH(bool, answeredAfterPick);
    QFETCH(QString, picked);
    QFETCH(QString, notice);
    ClientFixture fixture;
    MainWindow &window = fixture.start();
    WindowDriver driver(window);
    ReplyRouter &router = fixture.context->session().router();
    // The roster names are delivered first, so that the list holds the name that is picked next.
    router.messageReceived(gbk::encode(names));
    // An empty noPostReply means the reply is never sent, which covers the case before the server
    // answers.
    if (!noPostReply.isEmpty() && !answeredAfterPick)
        router.messageReceived(gbk::encode(noPostReply));
    driver.pickInList(u"列表框_教师姓名选择_登录"_s, picked);
    if (!noPostReply.isEmpty() && answeredAfterPick)
        router.messageReceived(gbk::encode(noPostReply));
    // An empty expected text means the label stays empty.
    QCOMPARE(driver.find<QLabel>(u"透明标签_登录提示"_s)->text(), notice);
}

// The notice goes with the name; the login itself is still sent, the server has the last word.
void TestMainWindow::nameWithPostClearsNoPostNotice()
{
    ClientFixture fixture;
    MainWindow &window = fixture.start();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowDriver driver(window);
    ReplyRouter &router = fixture.context->session().router();
    router.messageReceived(gbk::encode(u"张三##李四##"_s));
    router.messageReceived(gbk::encode(u"####非职务名单##李四##"_s));
    auto *notice = driver.find<QLabel>(u"透明标签_登录提示"_s);
    auto *button = driver.find<QPushButton>(u"按钮_登录"_s);
    // The button's position is taken before any notice, to prove that showing the notice does not
    // push the form down.
    const QPoint buttonAt = button->mapTo(&window, QPoint());
    driver.pickInList(u"列表框_教师姓名选择_登录"_s, u"李四"_s);
    QCOMPARE(notice->text(), u"李四没有职务（非职务教师），不能登录"_s);
    QVERIFY(notice->isVisible());
    QTest::qWait(50); // a layout that grew would have moved the form by now
    QCOMPARE(button->mapTo(&window, QPoint()), buttonAt);
    // Picking a name that has a post clears the notice at once.
    driver.pickInList(u"列表框_教师姓名选择_登录"_s, u"张三"_s);
    QCOMPARE(notice->text(), QString());

    // The no-post notice does not block the login: the name and password are still put in the
    // state and sent.
    driver.pickInList(u"列表框_教师姓名选择_登录"_s, u"李四"_s);
    driver.find<QLineEdit>(u"编辑框_登录密码"_s)->setText(u"ls"_s);
    driver.click(u"按钮_登录"_s);
    QCOMPARE(fixture.context->session().state().全_当前用户, u"李四"_s);
    QCOMPARE(fixture.context->session().state().loginPassword, u"ls"_s);

    // Another semester's roster may give the name a post: nothing is said until the server answers.
    router.messageReceived(proto::greetingReply(u"2027B"));
    QCOMPARE(notice->text(), QString());
}

// The export dialog says everything in Chinese, whatever the system's language.
void TestMainWindow::fileDialogsInChinese_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("save") << true;
    QTest::newRow("open") << false;
}

void TestMainWindow::fileDialogsInChinese()
{
    QFETCH(bool, save);
    QTemporaryDir folder;
    // One folder and one file give two rows, one of each kind, to check all four columns.
    QVERIFY(QDir(folder.path()).mkdir(u"旧表格"_s));
    QFile file(folder.filePath(u"汇总.xlsx"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 3 × 1024 bytes is exactly the size the dialog shows as 3.0 KB.
    file.write(QByteArray(3 * 1024, 'x'));
    file.flush();
    // A fixed modification time lets the date column be compared with an exact Chinese date and
    // time.
    QVERIFY(file.setFileTime(QDateTime(QDate(2017, 12, 5), QTime(9, 30)), QFileDevice::FileModificationTime));
    file.close();

    const std::unique_ptr<QFileDialog> dialog(
        save ? newChineseSaveDialog(nullptr, u"导出表格"_s, folder.filePath(u"奖励列表.xlsx"_s),
                                    u"Excel 工作簿 (*.xlsx)"_s)
             : newChineseOpenDialog(nullptr, u"导入名单文件"_s, folder.path(), u"名单文件 (*.xlsx *.xls *.csv)"_s));
    QCOMPARE(dialog->acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    QCOMPARE(dialog->labelText(QFileDialog::Accept), save ? u"保存"_s : u"打开"_s);
    dialog->show();
    auto *files = dialog->findChild<QFileSystemModel *>();
    QVERIFY(files);
    QAbstractProxyModel *shown = dialog->proxyModel();
    QVERIFY(shown);
    // The dialog shows rows through its proxy model, so indexes from the file system model are
    // mapped through it.
    const QModelIndex root = shown->mapFromSource(files->index(folder.path()));
    // QFileSystemModel fills its rows in the background, so the count is polled until both entries
    // appear.
    QTRY_COMPARE(shown->rowCount(root), 2);
    const auto cells = [&](const QString &name) {
        const QModelIndex row = shown->mapFromSource(files->index(folder.filePath(name)));
        QStringList texts;
        for (int column = 0; column < 4; ++column)
            texts.append(row.siblingAtColumn(column).data().toString());
        return texts;
    };
    // The four columns are name, size, type and date, all in Chinese wording.
    QCOMPARE(cells(u"汇总.xlsx"_s),
             (QStringList{u"汇总.xlsx"_s, u"3.0 KB"_s, u"XLSX 文件"_s, u"2017年12月5日 09:30"_s}));
    const QStringList folderCells = cells(u"旧表格"_s);
    QCOMPARE(folderCells.mid(0, 3), (QStringList{u"旧表格"_s, QString(), u"文件夹"_s}));
    // The folder was just created, so only the Chinese year mark is checked, not an exact time.
    QVERIFY(folderCells[3].contains(u'年'));
    // No Latin letter may be left in any of the dialog's labels, whatever the system's language
    // is.
    for (const auto label :
         {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType, QFileDialog::Accept, QFileDialog::Reject})
        QVERIFY2(!dialog->labelText(label).contains(QRegularExpression(u"[A-Za-z]"_s)),
                 qPrintable(dialog->labelText(label)));
}

void TestMainWindow::geometryRoundTrip()
{
    ClientFixture fixture;
    fixture.setSetting(u"@1/@1/@1"_s, u"500"_s);
    fixture.setSetting(u"@1/@1/@2"_s, u"640"_s);
    fixture.setSetting(u"@1/@1/@3"_s, u"120"_s);
    fixture.setSetting(u"@1/@1/@4"_s, u"80"_s);
    MainWindow &window = fixture.start();
    // The four stored values 500, 640, 120 and 80 come back as a size of 640 by 500 and a position
    // of 80, 120.
    QCOMPARE(window.size(), QSize(640, 500));
    QCOMPARE(window.pos(), QPoint(80, 120));

    window.resize(700, 520);
    window.move(90, 60);
    // Closing writes the geometry back; 700 by 520 at 90, 60 is stored as 宽度 700, 高度 520, 左边 90
    // and 顶边 60.
    window.close();
    QCOMPARE(fixture.setting(u"@1/@1/高度"_s), u"520"_s);
    QCOMPARE(fixture.setting(u"@1/@1/宽度"_s), u"700"_s);
    QCOMPARE(fixture.setting(u"@1/@1/顶边"_s), u"60"_s);
    QCOMPARE(fixture.setting(u"@1/@1/左边"_s), u"90"_s);
}

void TestMainWindow::missingGeometryKeepsDefault()
{
    ClientFixture fixture;
    // With the whole window element gone, the window falls back to 927 by 719 at 50, 50.
    fixture.removeFromSettings(u"<窗口>.*</窗口>"_s);
    MainWindow &window = fixture.start();
    QCOMPARE(window.size(), QSize(927, 719));
    QCOMPARE(window.pos(), QPoint(50, 50));
}

void TestMainWindow::addressToggle()
{
    ClientFixture fixture;
    InitializationPage &page = fixture.start().initializationPage();
    // The first click opens the address editor and changes the button into its editing state.
    QTest::mouseClick(page.按钮_设置服务器ip, Qt::LeftButton);
    QVERIFY(!page.IP编辑框_服务器ip->isHidden());
    QCOMPARE(page.按钮_设置服务器ip->text(), u"ip 设置中…"_s);

    page.IP编辑框_服务器ip->setText(u"10.0.0"_s);
    QTest::mouseClick(page.按钮_设置服务器ip, Qt::LeftButton);
    // The three-part address raises one dialog, the editor stays open and the stored address keeps
    // its earlier value.
    QCOMPARE(fixture.dialogs.shown().size(), 1); // an incomplete address is not stored
    QCOMPARE(page.按钮_设置服务器ip->text(), u"ip 设置中…"_s);
    QCOMPARE(fixture.setting(u"@1/@2/@1"_s), u"127.0.0.1"_s);

    page.IP编辑框_服务器ip->setText(u"10.0.0.9"_s);
    QTest::mouseClick(page.按钮_设置服务器ip, Qt::LeftButton);
    // A complete address closes the editor and stores both the address and the port.
    QVERIFY(page.IP编辑框_服务器ip->isHidden());
    QCOMPARE(page.按钮_设置服务器ip->text(), u"设置服务器 ip"_s);
    QCOMPARE(fixture.setting(u"@1/@2/@1"_s), u"10.0.0.9"_s);
    QCOMPARE(fixture.setting(u"@1/@2/@2"_s), u"1"_s);
    // Storing an address does not reconnect, so the earlier failure text stays.
    QCOMPARE(fixture.window->透明标签_服务器关闭提示->text(), u"连接失败"_s); // no reconnect of its own
}

void TestMainWindow::closeSavesGeometryAndAddress()
{
    ClientFixture fixture;
    MainWindow &window = fixture.start();
    // The address is typed but never confirmed with the button; closing the window stores it
    // anyway.
    window.initializationPage().IP编辑框_服务器ip->setText(u"192.168.1.20"_s);
    window.resize(800, 600);
    window.close();
    QCOMPARE(fixture.setting(u"@1/@2/@1"_s), u"192.168.1.20"_s);
    QCOMPARE(fixture.setting(u"@1/@1/宽度"_s), u"800"_s);
}

void TestMainWindow::editRecordsNeedsLogin()
{
    ClientFixture fixture;
    MainWindow &window = fixture.start();
    window.navigate(NavigationItem::About);
    QCOMPARE(window.选择夹1->currentIndex(), int(Page::About));
    QCOMPARE(fixture.find<QLabel>(u"标签4"_s)->text().section(u"\n\n"_s, 0, 0),
             u"小学教职工获奖情况及奖励金额简单统计。"_s);
    // Four separators mean five paragraphs on the 关于 page.
    QCOMPARE(fixture.find<QLabel>(u"标签4"_s)->text().count(u"\n\n"_s), 4);

    // The spy is set up before the first attempt, so it proves that a refused navigation does not
    // load any semesters.
    QSignalSpy filled(&fixture.context->session().search(), &AwardSearch::semestersRefilled);
    window.navigate(NavigationItem::EditRecords);
    // Without a login the window asks first and stays on 关于.
    QCOMPARE(fixture.dialogs.shown(), QStringList{u"请先登录"_s});
    QCOMPARE(window.选择夹1->currentIndex(), int(Page::About));
    QCOMPARE(filled.count(), 0);

    ClientState &state = fixture.context->session().state();
    // The login is simulated by writing the state directly, without a server.
    state.loggedIn = 1;
    state.currentSemester = u"2018B"_s;
    state.全_当前用户 = u"张三"_s;
    QSignalSpy groups(&window, &MainWindow::searchGroupsShown);
    QSignalSpy reset(&window, &MainWindow::teacherChoiceReset);
    // Once logged in, the same item opens the awards page, resets the teacher choice, shows the
    // search groups and loads the semesters once.
    window.navigate(NavigationItem::EditRecords);
    QCOMPARE(window.选择夹1->currentIndex(), int(Page::Awards));
    QCOMPARE(reset.count(), 1);
    QCOMPARE(groups.count(), 1);
    QCOMPARE(groups.at(0).at(0).toBool(), true);
    QCOMPARE(filled.count(), 1);
    const SearchFilters &filters = fixture.context->session().search().filters();
    QCOMPARE(filters.searchSemester, u"2018B"_s);
    // The semester and author filters are built from the state's semester and user: 2018B gives
    // where 年度='2018B', 张三 gives and 录入者='张三'.
    QCOMPARE(filters.semesterFilter, u" where 年度='2018B'"_s);
    QCOMPARE(filters.authorFilter, u" and 录入者='张三'"_s);
}

void TestMainWindow::navigationKeepsSetupGroups()
{
    ClientFixture fixture;
    MainWindow &window = fixture.start();
    InitializationPage &page = window.initializationPage();
    QSignalSpy loggedInShown(&window, &MainWindow::loginPageShownWhileLoggedIn);
    QSignalSpy groups(&window, &MainWindow::searchGroupsShown);
    // A setup reply arriving from the router opens the setup groups without any password being
    // typed.
    fixture.context->session().router().messageReceived(proto::setupConnectedReply(u"赵六"));
    for (NavigationItem item : {NavigationItem::Login, NavigationItem::InitializeRoster, NavigationItem::About}) {
        window.navigate(item);
        QVERIFY(!page.分组框_修改初化密码->isHidden());
        QVERIFY(!page.分组框_修改奖励金额->isHidden());
    }
    // Each of the three navigations emits searchGroupsShown, with false for these pages.
    QCOMPARE(groups.count(), 3);
    QCOMPARE(groups.at(0).at(0).toBool(), false);
    QCOMPARE(loggedInShown.count(), 0);
    // Showing the Login page while logged in is reported by its own signal, but the page still
    // changes to Login.
    fixture.context->session().state().loggedIn = 1;
    window.navigate(NavigationItem::Login);
    QCOMPARE(loggedInShown.count(), 1);
    QCOMPARE(window.选择夹1->currentIndex(), int(Page::Login));
}

void TestMainWindow::pageButtons()
{
    ClientFixture fixture;
    MainWindow &window = fixture.start();
    const QList<Page> pages = {Page::Login,        Page::Initialization, Page::Roster,
                               Page::RosterImport, Page::Awards,         Page::About};
    // Walking from the last button to the first makes every click change the page, since the
    // window starts on Login and clicking 按钮_子夹0 first would prove nothing.
    for (int i = pages.size() - 1; i >= 0; --i) {
        auto *button = fixture.find<QPushButton>(u"按钮_子夹"_s + QString::number(i));
        QCOMPARE(button->text(), window.选择夹1->tabText(int(pages[i]))); // never the control's own name
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(window.选择夹1->currentIndex(), int(pages[i]));
    }
    QSignalSpy cleared(&window.initializationPage(), &InitializationPage::rosterEntryWanted);
    // 逐条输入名单 opens the roster page and emits rosterEntryWanted once.
    QTest::mouseClick(window.initializationPage().按钮_逐条输入名单, Qt::LeftButton);
    QCOMPARE(window.选择夹1->currentIndex(), int(Page::Roster));
    QCOMPARE(cleared.count(), 1);
    QTest::mouseClick(window.initializationPage().按钮_批量导入名单, Qt::LeftButton);
    QCOMPARE(window.选择夹1->currentIndex(), int(Page::RosterImport));
    QSignalSpy amounts(&window.initializationPage(), &InitializationPage::amountsWanted);
    // 修改奖励金额 emits amountsWanted and opens the Amounts page, which has no page button of its own.
    QTest::mouseClick(window.initializationPage().按钮_修改奖励金额, Qt::LeftButton);
    QCOMPARE(amounts.count(), 1);
    QCOMPARE(window.选择夹1->currentIndex(), int(Page::Amounts));

    auto *content = new QLabel(u"内容"_s);
    // setPage puts the given widget inside the page's container, and setSideWidget takes the side
    // widget into the window.
    window.setPage(Page::Amounts, content);
    QCOMPARE(content->parentWidget(), window.选择夹1->widget(int(Page::Amounts)));
    auto *side = new QWidget;
    window.setSideWidget(side);
    QVERIFY(window.isAncestorOf(side));
}

void TestMainWindow::exitAsksFirst()
{
    ClientFixture fixture;
    MainWindow &window = fixture.start();
    window.show();
    // The answer is set before the question is asked, so the recorded confirm returns no and the
    // window stays open.
    fixture.dialogs.answerConfirm(false);
    window.navigate(NavigationItem::Exit);
    QCOMPARE(fixture.dialogs.shown(), QStringList{u"确定退出吗？"_s});
    QVERIFY(window.isVisible());
}

void TestMainWindow::initializationChecks()
{
    ClientFixture fixture;
    InitializationPage &page = fixture.start().initializationPage();
    QTRY_VERIFY(page.按钮_初始化->isEnabled());
    QSignalSpy notices(fixture.context.get(), &ClientContext::noticeShown);
    page.编辑框_初始化密码->clear();
    QTest::mouseClick(page.按钮_初始化, Qt::LeftButton);
    // With no connection, the press only notices that the server is disconnected and asks for the
    // password.
    QCOMPARE(notices.count(), 1); // not connected
    QCOMPARE(notices.at(0).at(0).toString(), u"服务器断开，请按“重新连接”按钮"_s);
    QCOMPARE(fixture.dialogs.shown(), QStringList{u"请输入初始化密码"_s});
    // Nothing was sent, so the button is not paused as it is after a sent request.
    QVERIFY(page.按钮_初始化->isEnabled()); // nothing sent, no pause

    page.编辑框_修改初始化密码->clear();
    QTest::mouseClick(page.按钮_修改初始化密码, Qt::LeftButton);
    QCOMPARE(fixture.dialogs.shown().last(), u"请输入修改的初始化密码"_s);

    page.编辑框_修改录入者姓名->setText(u"王老师"_s);
    // Typing in the initializer name box updates the session's name at once, with no button press.
    QCOMPARE(fixture.context->session().initializerName(), u"王老师"_s);
    // The setup reply fills the change-password box and replaces the initializer name with the
    // server's.
    fixture.context->session().router().messageReceived(proto::setupReply(u"abc", u"赵六"));
    QCOMPARE(page.编辑框_修改初始化密码->text(), u"abc"_s);
    QCOMPARE(fixture.context->session().initializerName(), u"赵六"_s);
}

void TestMainWindow::initializationPasswordFromSettings()
{
    ClientFixture fixture;
    InitializationPage *page = &fixture.start().initializationPage();
    QCOMPARE(page->编辑框_初始化密码->text(), QString());
    // Without a configured password the box is empty, the label keeps its fixed text and the box
    // is masked.
    QCOMPARE(page->透明标签16->text(), u"初始化密码"_s);
    QCOMPARE(page->编辑框_初始化密码->echoMode(), QLineEdit::Password);

    // A password the installer configured fills the masked box and no label anywhere.
    fixture.setSetting(u"@1/初始化/密码"_s, u"xyz-9"_s);
    MainWindow &window = fixture.start();
    page = &window.initializationPage();
    QCOMPARE(page->编辑框_初始化密码->text(), u"xyz-9"_s);
    for (const QLabel *label : window.findChildren<QLabel *>())
        QVERIFY2(!label->text().contains(u"xyz-9"_s), qPrintable(label->objectName()));
}

// Every notice starts its own period and the label goes when any of them ends, so a second notice
// shown during the first one disappears with the first.
void TestMainWindow::laterNoticeHiddenByEarlierPeriod()
{
    ClientFixture fixture;
    MainWindow &window = fixture.start();
    QLabel *label = window.透明标签_异步发送提示;
    QStringList atFirstHide;
    // Only the first hide is recorded, to capture the label's state at the end of the first
    // notice's period.
    connect(fixture.context.get(), &ClientContext::noticeHidden, this, [&] {
        if (atFirstHide.isEmpty())
            atFirstHide << label->text() << (label->isHidden() ? u"hidden"_s : u"shown"_s);
    });
    fixture.context->showNotice(u"第一"_s);
    QVERIFY(!label->isHidden());
    // The short wait shifts the second notice's period, so the first notice's period ends before
    // it.
    QTest::qWait(50);
    fixture.context->showNotice(u"第二"_s);
    QCOMPARE(label->text(), u"第二"_s);
    QTRY_VERIFY(!atFirstHide.isEmpty());
    // At that moment the label already shows 第二 but is hidden, so the second notice went with the
    // first.
    QCOMPARE(atFirstHide, QStringList({u"第二"_s, u"hidden"_s}));
}

// A notice to be read or copied (a path, a fingerprint) stays, selectable, until 知道了; a short
// notice shown meanwhile fades and leaves it there.
void TestMainWindow::lastingNoticeStaysUntilDismissed()
{
    ClientFixture fixture;
    MainWindow &window = fixture.start();
    WindowDriver driver(window);
    auto *label = driver.find<QLabel>(u"透明标签_异步发送提示"_s);
    auto *dismiss = driver.find<QPushButton>(u"按钮_关闭提示"_s);
    QVERIFY(dismiss->isHidden());
    const QString path = u"无法打开名单模板，请手动打开：/home/老师/user/打开的模板文件.xls"_s;
    fixture.context->showLastingNotice(path);
    QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
    // Three notice periods pass, longer than any short notice would stay, and the lasting notice
    // is still visible.
    QTest::qWait(3 * fixture.context->timings().notice);
    QVERIFY(!label->isHidden());
    QCOMPARE(label->text(), path);

    // A short notice takes the label over without showing the dismiss button.
    fixture.context->showNotice(u"已保存"_s);
    QCOMPARE(label->text(), u"已保存"_s);
    QVERIFY(dismiss->isHidden());
    // When the short notice ends, the lasting text comes back together with its dismiss button.
    QTRY_COMPARE(label->text(), path);
    QVERIFY(!label->isHidden());
    QVERIFY(!dismiss->isHidden());

    driver.click(u"按钮_关闭提示"_s);
    QVERIFY(label->isHidden());
    fixture.context->showNotice(u"已删除"_s);
    // After 知道了, a later short notice fades and leaves the label hidden instead of bringing the
    // lasting notice back.
    QTRY_VERIFY(label->isHidden()); // the dismissed one does not come back
}

void TestMainWindow::checksBeforeWrites()
{
    ClientFixture fixture;
    fixture.start();
    ClientContext &context = *fixture.context;
    context.session().state().currentSemester = u"2017A"_s;
    // The check returns true only when the semester differs from the current one, and only then
    // does it show its dialog.
    QVERIFY(!context.warnIfOtherSemester(fixture.window.get(), u"2017A"_s));
    QVERIFY(fixture.dialogs.shown().isEmpty());
    QVERIFY(context.warnIfOtherSemester(fixture.window.get(), u"2016B"_s));
    QCOMPARE(fixture.dialogs.shown(), QStringList{u"非本学期的不能被修改"_s});

    QSignalSpy notices(&context, &ClientContext::noticeShown);
    // A notice is emitted only while the connected flag is 0; setting it to 1 silences the second
    // call.
    context.warnIfDisconnected();
    QCOMPARE(notices.count(), 1);
    context.session().state().connected = 1;
    context.warnIfDisconnected();
    QCOMPARE(notices.count(), 1);
}

// A password an older version kept in the file in clear is shown, moved into the store and
// removed from the file; the next start finds it in the store.
void TestMainWindow::clearPasswordMovesToStore()
{
    ClientFixture fixture;
    // The password is written into the file in clear, together with 记住密码 set to 真.
    fixture.setSetting(u"@1/登录/@2"_s, u"old secret"_s);
    fixture.setSetting(u"@1/登录/@4"_s, u"真"_s);
    LoginPage *page = &fixture.start().loginPage();
    QCOMPARE(page->编辑框_登录密码->text(), u"old secret"_s);
    QVERIFY(page->选择框_记住密码->isChecked());
    // The clear entry is removed from the file once the password has been moved into the store,
    // which may happen after start returns.
    QTRY_COMPARE(fixture.setting(u"@1/登录/@2"_s), QString());

    page = &fixture.start().loginPage();
    QTRY_COMPARE(page->编辑框_登录密码->text(), u"old secret"_s);
    QVERIFY(page->选择框_记住密码->isChecked());
    // The second start reads the password from the store, and no dialog is raised on the way.
    QVERIFY(fixture.dialogs.shown().isEmpty());
}

// Without a store the user is told at login, and the box is cleared: nothing is remembered.
void TestMainWindow::passwordCannotBeRemembered()
{
#ifdef Q_OS_WIN
    QSKIP("Windows' credential store cannot be taken away");
#else
    // From here on, the store answers no request for the rest of the run.
    m_service.stopKeyring();
#endif
    ClientFixture fixture;
    LoginPage &page = fixture.start().loginPage();
    QTRY_VERIFY(page.按钮_登录->isEnabled());
    page.编辑框_登录用户名->setText(u"张三"_s);
    page.编辑框_登录密码->setText(u"secret"_s);
    page.选择框_记住密码->setChecked(true);
    QTest::mouseClick(page.按钮_登录, Qt::LeftButton);
    // Up to twenty seconds are allowed for the unavailable store to report its failure.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.dialogs.shown().size(), 1, 20000);
    const QString told = fixture.dialogs.shown().first();
    QVERIFY2(told.startsWith(u"无法记住密码：这台计算机上没有可用的密码存储"_s), qPrintable(told));
    QVERIFY2(!told.contains(QRegularExpression(u"[A-Za-z]"_s)), qPrintable(told)); // not the store's English
    // After the failure the box is unchecked, so the file records 假 and holds no password.
    QVERIFY(!page.选择框_记住密码->isChecked());
    QCOMPARE(fixture.setting(u"@1/登录/@2"_s), QString());
    QCOMPARE(fixture.setting(u"@1/登录/@4"_s), u"假"_s);
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
