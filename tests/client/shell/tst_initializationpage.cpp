#include "awardsearch.h"
#include "clientfixture.h"
#include "gbk.h"
#include "initializationpage.h"
#include "loginpage.h"
#include "replyrouter.h"
#include "semester.h"
#include "semesterchoices.h"
#include "windowdriver.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

const QString CurrentMark = u"← 当前学期"_s;

} // namespace

// The page 初始化 as the person setting up works it, against a real server: the password, the
// setup groups and the semester of the whole school.
class TestInitializationPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void passwordHintNamesNoPassword();
    void passwordAnswered_data();
    void passwordAnswered();
    void setupGroupsStayOpen_data();
    void setupGroupsStayOpen();
    void currentSemesterMarked();
    void wheelChangesNothing();
    void semesterChoiceAsked_data();
    void semesterChoiceAsked();
    void backupStatusShown_data();
    void backupStatusShown();

private:
    InitializationPage &page() { return m_fixture->window->initializationPage(); }
    QComboBox *semesters() { return page().组合框_服务器学期; }
    void startConnected();
    void openSetup();
    QStringList notices() const;
    // An entry of 组合框_服务器学期 other than the current semester.
    int otherSemesterIndex();

    std::unique_ptr<ClientFixture> m_fixture;
    std::unique_ptr<WindowDriver> m_driver;
    std::unique_ptr<QSignalSpy> m_filled;  // greetings handled to their end
    std::unique_ptr<QSignalSpy> m_notices; // texts of 透明标签_异步发送提示
    QString m_semester;                    // the server's semester at the start
};

void TestInitializationPage::init()
{
    m_fixture = std::make_unique<ClientFixture>();
    // The server's semester is among the six the page offers, as it is on any day.
    const QDateTime now = QDateTime::currentDateTime();
    m_fixture->server().setNow(now);
    m_semester = semester::codeOf(now.date());
    QVERIFY(m_fixture->startServer());
    QVERIFY(m_fixture->server().exec(u"insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码) "
                                     "values('张三','副校长','语文','无',?,'管理员','无','abc')"_s,
                                     {m_semester}));
}

void TestInitializationPage::cleanup()
{
    m_filled.reset();
    m_notices.reset();
    m_driver.reset();
    m_fixture.reset();
}

void TestInitializationPage::startConnected()
{
    m_fixture->useServer();
    MainWindow &window = m_fixture->start();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    m_driver = std::make_unique<WindowDriver>(window);
    m_filled = std::make_unique<QSignalSpy>(&m_fixture->context->session().search(), &AwardSearch::semestersRefilled);
    m_notices = std::make_unique<QSignalSpy>(m_fixture->context.get(), &ClientContext::noticeShown);
    QTRY_COMPARE_WITH_TIMEOUT(m_filled->count(), 1, 10000);
    m_driver->navigate(u"初始化名单"_s);
}

void TestInitializationPage::openSetup()
{
    page().编辑框_初始化密码->setText(u"pelox"_s);
    m_driver->click(u"按钮_初始化"_s);
    QTRY_VERIFY(page().分组框_修改初化密码->isVisible());
}

QStringList TestInitializationPage::notices() const
{
    QStringList texts;
    for (const QList<QVariant> &call : *m_notices)
        texts.append(call.at(0).toString());
    return texts;
}

int TestInitializationPage::otherSemesterIndex()
{
    return semesters()->currentIndex() == 0 ? 1 : 0;
}

// Each installation makes its own first password: the page says where it is kept, never what.
void TestInitializationPage::passwordHintNamesNoPassword()
{
    MainWindow &window = m_fixture->start();
    const auto *hintLabel = window.findChild<QLabel *>(u"透明标签_初始化密码提示"_s);
    QVERIFY(hintLabel);
    const QString hint = hintLabel->text();
    QVERIFY2(hint.contains(u"server_setup.ini"_s) && hint.contains(u"<初始化><密码>"_s), qPrintable(hint));
    for (const QLabel *label : window.findChildren<QLabel *>())
        QVERIFY2(!label->text().contains(u"pelox"_s), qPrintable(label->objectName()));
}

void TestInitializationPage::passwordAnswered_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("wrong") << u"pelo"_s << false << QStringList{u"初始化密码不对，请重新输入"_s};
    QTest::newRow("right") << u"pelox"_s << true << QStringList{};
}

// Enter in the password box sends it as the button does, and a wrong password is answered.
void TestInitializationPage::passwordAnswered()
{
    QFETCH(QString, password);
    QFETCH(bool, opened);
    QFETCH(QStringList, shown);
    startConnected();
    QSignalSpy answered(&m_fixture->context->session().router(), &ReplyRouter::setupValuesArrived);
    QTRY_VERIFY(page().按钮_初始化->isEnabled());
    page().编辑框_初始化密码->setText(password);
    QTest::keyClick(page().编辑框_初始化密码, Qt::Key_Return);
    QTRY_COMPARE(answered.count() + notices().size(), 1);
    QTRY_COMPARE(page().分组框_修改初化密码->isVisible(), opened);
    QCOMPARE(page().分组框_修改奖励金额->isVisible(), opened);
    QCOMPARE(notices(), shown);
}

void TestInitializationPage::setupGroupsStayOpen_data()
{
    QTest::addColumn<QString>("away"); // the navigation item visited before coming back
    QTest::newRow("登录") << u"登录"_s;
    QTest::newRow("关于") << u"关于"_s;
    QTest::newRow("重新连接") << u"重新连接"_s;
}

// The setup rights hold on the connection (and are renewed after a reconnection), so coming back
// to 初始化名单 finds the setup groups open.
void TestInitializationPage::setupGroupsStayOpen()
{
    QFETCH(QString, away);
    startConnected();
    openSetup();
    m_driver->navigate(away);
    QTRY_COMPARE_WITH_TIMEOUT(m_filled->count(), away == u"重新连接"_s ? 2 : 1, 10000);
    m_driver->navigate(u"初始化名单"_s);
    QCOMPARE(m_driver->pageTitle(), u"初始化"_s);
    QVERIFY(page().分组框_修改初化密码->isVisible());
    QVERIFY(page().分组框_修改奖励金额->isVisible());
}

// The list names semesters as people do and marks the server's; the page says what A and B are.
void TestInitializationPage::currentSemesterMarked()
{
    startConnected();
    openSetup();
    QCOMPARE(semesters()->count(), 6);
    QCOMPARE(semesters()->currentData().toString(), m_semester);
    QCOMPARE(semesters()->currentText(), semesterTitle(m_semester) + u"　"_s + CurrentMark);
    for (int i = 0; i < semesters()->count(); ++i) {
        if (i != semesters()->currentIndex())
            QCOMPARE(semesters()->itemText(i), semesterTitle(semesters()->itemData(i).toString()));
    }
    const auto *explanation = page().findChild<QLabel *>(u"透明标签_学期说明"_s);
    QVERIFY(explanation);
    const QString explained = explanation->text();
    QVERIFY2(explained.contains(u"A 是秋季学期（9月至次年2月）"_s) && explained.contains(u"B 是春季学期（3月至8月）"_s),
             qPrintable(explained));
    QCOMPARE(m_fixture->window->透明标签_学年提示->text(), u"本学期\n"_s + semesterTitle(m_semester));
}

// A wheel turned over the closed list chooses nothing, asks nothing and tells the server nothing.
void TestInitializationPage::wheelChangesNothing()
{
    startConnected();
    openSetup();
    QSignalSpy chosen(&page(), &InitializationPage::serverSemesterChosen);
    const QString stored = m_fixture->setting(u"@1/年度信息/@1"_s);
    const QPointF centre = QRectF(semesters()->rect()).center();
    for (const int notch : {120, -120, -120, -120, 120}) {
        QWheelEvent wheel(centre, semesters()->mapToGlobal(centre), {}, {0, notch}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(semesters(), &wheel);
    }
    QCOMPARE(semesters()->currentData().toString(), m_semester);
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(m_fixture->dialogs.shown(), QStringList{});
    QCOMPARE(m_fixture->setting(u"@1/年度信息/@1"_s), stored);
}

void TestInitializationPage::semesterChoiceAsked_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("是") << true;
    QTest::newRow("否") << false;
}

// A chosen semester is asked about, naming both; 否 keeps everything, 是 moves the whole school
// and says so in words, with no raw server text and no "已经连接！" left over.
void TestInitializationPage::semesterChoiceAsked()
{
    QFETCH(bool, yes);
    startConnected();
    // Logged in as well: the login is renewed quietly in the new semester.
    m_fixture->window->loginPage().编辑框_登录用户名->setText(u"张三"_s);
    m_fixture->window->loginPage().编辑框_登录密码->setText(u"abc"_s);
    m_driver->click(u"按钮_登录"_s);
    QTRY_COMPARE(m_fixture->context->session().state().loggedIn, 1);
    m_driver->navigate(u"初始化名单"_s);
    openSetup();
    const int index = otherSemesterIndex();
    const QString chosen = semesters()->itemData(index).toString();
    QVERIFY(m_fixture->server().exec(u"insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码) "
                                     "values('张三','副校长','语文','无',?,'管理员','无','abc')"_s,
                                     {chosen}));
    const QString stored = m_fixture->setting(u"@1/年度信息/@1"_s);
    m_notices->clear();

    m_fixture->dialogs.answerConfirm(yes);
    m_driver->chooseInCombo(u"组合框_服务器学期"_s, semesters()->itemText(index));
    QCOMPARE(m_fixture->dialogs.shown().size(), 1);
    const QString question = m_fixture->dialogs.shown().constFirst();
    QVERIFY2(question.contains(semesterTitle(m_semester)) && question.contains(semesterTitle(chosen)),
             qPrintable(question));
    // Until the server greets with the new semester, the list shows the one it works in.
    QCOMPARE(semesters()->currentData().toString(), m_semester);
    if (!yes) {
        QTest::qWait(300);
        QCOMPARE(m_filled->count(), 1);
        QCOMPARE(m_fixture->setting(u"@1/年度信息/@1"_s), stored);
        QCOMPARE(notices(), QStringList{});
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_filled->count(), 2, 10000);
    QCOMPARE(m_fixture->context->session().state().currentSemester, chosen);
    QCOMPARE(semesters()->currentData().toString(), chosen);
    QVERIFY(semesters()->currentText().endsWith(CurrentMark));
    QCOMPARE(m_fixture->window->透明标签_学年提示->text(), u"本学期\n"_s + semesterTitle(chosen));
    QTRY_COMPARE(m_fixture->context->session().state().loggedIn, 1);
    QTest::qWait(300); // the second connect of the renewal, had the reconnection failed
    QCOMPARE(m_fixture->window->透明标签_服务器关闭提示->text(), u"连接服务器成功！"_s);
    QCOMPARE(notices(), QStringList{u"服务器的学期已改为 "_s + semesterTitle(chosen)});
}

void TestInitializationPage::backupStatusShown_data()
{
    QTest::addColumn<QString>("status"); // after "备份情况："
    QTest::addColumn<QString>("shown");

    const QString copied = u"最近一次完好的备份 2026年12月14日.mdb（12.3 MB），已另存到 /media/usb/备份。"_s;
    QTest::newRow("a status") << copied << copied;
    QTest::newRow("markup stays text") << u"<b>已另存到</b> /mnt/<i>备份</i>"_s
                                       << u"<b>已另存到</b> /mnt/<i>备份</i>"_s;
    QTest::newRow("a line break is shown, not obeyed") << u"第一行\r\n第二行"_s << u"第一行\\r\\n第二行"_s;
}

// The person setting up sees, among the setup groups, what the server says of its copies, as text.
void TestInitializationPage::backupStatusShown()
{
    QFETCH(QString, status);
    QFETCH(QString, shown);
    startConnected();
    auto *label = m_driver->find<QLabel>(u"标签_备份情况"_s);
    QVERIFY(!label->isVisible());
    QCOMPARE(label->text(), QString());
    openSetup();
    QVERIFY(label->isVisible());
    QVERIFY(page().分组框_修改初化密码->isAncestorOf(label));

    m_fixture->context->session().router().messageReceived(gbk::encode(u"备份情况："_s + status));
    QCOMPARE(label->text(), shown);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(label->wordWrap());
    QVERIFY(label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    QCOMPARE(notices(), QStringList{});
}

QTEST_MAIN(TestInitializationPage)
#include "tst_initializationpage.moc"
