/*
 * Drives the whole client against a started server through the main window's named widgets. A
 * person entered by hand and rows pasted from the clipboard both land in the server's roster
 * table. An import cut short by closing the window or destroying the client keeps only the rows
 * already sent. The login name list follows roster writes, and the entry form clears password and
 * right after each add. init builds a fresh fixture, server and ClientApp for every test function,
 * and cleanup tears them down in reverse order.
 */
#include "clientapp.h"
#include "clientcontext.h"
#include "clientfixture.h"
#include "importpage.h"
#include "mainwindow.h"
#include "pacedsequence.h"
#include "rosterpage.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The whole client: the person who sets the system up enters one person by hand and pastes the
// template's rows, both through the initialization page, and both reach the server's roster.
class TestRosterApp final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rosterByHandAndByPaste();
    void windowGoesMidImport_data();
    void windowGoesMidImport();
    void loginListFollowsRosterWrites();
    void nextEntryStartsWithoutPasswordOrRight();

private:
    // Connected with the setup right, as after 初始化.
    QWidget *find(const QString &name) const { return m_app->window().findChild<QWidget *>(name); }
    // Ordered by id, so the list follows the order in which the server stored the rows.
    QList<QStringList> rosterNames() { return m_fixture->server().rows(u"select 姓名 from 教师名单表 order by id"_s); }

    std::unique_ptr<ClientFixture> m_fixture;
    // Built on the fixture's run directory and dialogs, so cleanup resets it before the fixture.
    std::unique_ptr<ClientApp> m_app;
};

void TestRosterApp::init()
{
    m_fixture = std::make_unique<ClientFixture>();
    // Fixes the server's clock so the outcome does not depend on the day the test runs.
    m_fixture->server().setNow(QDateTime(QDate(2017, 9, 1), QTime(8, 0)));
    QVERIFY(m_fixture->startServer());
    m_app = std::make_unique<ClientApp>(m_fixture->runDirectory(), m_fixture->dialogs);
    // Shortens the client's waits for testing; single tests then set the import's row spacing
    // themselves where they depend on it.
    ClientFixture::shorten(m_app->context().timings());
}

void TestRosterApp::cleanup()
{
    m_app.reset();
    m_fixture.reset();
}

void TestRosterApp::rosterByHandAndByPaste()
{
    MainWindow &window = m_app->window();
    auto *rosterPage = window.findChild<RosterPage *>();
    auto *importPage = window.findChild<ImportPage *>();
    QVERIFY(rosterPage && importPage);
    importPage->timings().betweenRows = 10;
    QVERIFY(m_fixture->connectAndInitialize(m_app->context()));
    // The initializer's name fills this field some time after initialization. It is read once
    // filled, and later expected as 录入者 of the hand-entered row.
    QTRY_VERIFY(!qobject_cast<QLineEdit *>(find(u"编辑框_修改录入者姓名"_s))->text().isEmpty());
    const QString initializer = qobject_cast<QLineEdit *>(find(u"编辑框_修改录入者姓名"_s))->text();

    auto *pages = qobject_cast<QTabWidget *>(find(u"选择夹1"_s));
    qobject_cast<QPushButton *>(find(u"按钮_逐条输入名单"_s))->click();
    QVERIFY(pages->currentWidget()->isAncestorOf(rosterPage));
    qobject_cast<QLineEdit *>(find(u"编辑框_姓名"_s))->setText(u"王五"_s);
    qobject_cast<QPushButton *>(find(u"按钮_添加信息_异步"_s))->click();
    QTRY_COMPARE(m_fixture->server().rows(u"select 姓名,录入者 from 教师名单表"_s),
                 (QList<QStringList>{{u"王五"_s, initializer}}));

    qobject_cast<QPushButton *>(find(u"按钮_批量导入名单"_s))->click();
    QVERIFY(pages->currentWidget()->isAncestorOf(importPage));
    // A header line and two rows, tab-separated with CRLF line ends, as a spreadsheet copy puts
    // them on the clipboard.
    QGuiApplication::clipboard()->setText(u"姓名\t职务\t学科组\t兼任\t年度\t录入者\t权限\t密码\r\n"
                                          u"姓名一\t非职务教师\t综合组\t无\t2017A\t录入者姓名\t无\t姓名一\r\n"
                                          u"赵六\t教导处主任\t数学组\t无\t2017A\t录入者姓名\t无\t赵六\r\n"_s);
    qobject_cast<QPushButton *>(find(u"按钮_确定导入"_s))->click();
    // The client switches back to the roster page once the pasted rows are sent.
    QTRY_VERIFY(pages->currentWidget()->isAncestorOf(rosterPage));

    qobject_cast<QPushButton *>(find(u"按钮_读取名单全表"_s))->click();
    auto *table = qobject_cast<QTableView *>(find(u"超级列表框_名单全表"_s));
    // 王五 plus the two pasted rows; column 1 of the third row holds 赵六.
    QTRY_COMPARE(table->model()->rowCount(), 3);
    QCOMPARE(table->model()->index(2, 1).data().toString(), u"赵六"_s);
}

// The window closed (or the client gone) while the rows are still being sent: the rows sent
// before are on the server, nothing is sent after, and nothing crashes.
void TestRosterApp::windowGoesMidImport_data()
{
    QTest::addColumn<bool>("destroyed");
    QTest::newRow("window closed") << false;
    QTest::newRow("client destroyed") << true;
}

void TestRosterApp::windowGoesMidImport()
{
    QFETCH(bool, destroyed);
    MainWindow &window = m_app->window();
    auto *importPage = window.findChild<ImportPage *>();
    // 300 between rows makes the import slow enough for the test to act after the first row lands
    // but before the sixth.
    importPage->timings().betweenRows = 300;
    QVERIFY(m_fixture->connectAndInitialize(m_app->context()));

    QString copied = u"姓名\t职务\t学科组\t兼任\t年度\t录入者\t权限\t密码\r\n"_s;
    const QStringList names{u"甲一"_s, u"乙二"_s, u"丙三"_s, u"丁四"_s, u"戊五"_s, u"己六"_s};
    for (const QString &name : names)
        copied += name + u"\t非职务教师\t综合组\t无\t2017A\t录入者姓名\t无\t"_s + name + u"\r\n"_s;
    QGuiApplication::clipboard()->setText(copied);
    qobject_cast<QPushButton *>(find(u"按钮_确定导入"_s))->click();
    // Waits until the first row has reached the server.
    QTRY_VERIFY(!rosterNames().isEmpty());

    // The count already sent is read from the progress label as the text between its first and
    // second space.
    const int sent = importPage->透明标签_导入进度->text().section(u' ', 1, 1).toInt();
    // At least one row is out and at least one is still pending, so the interruption falls
    // mid-import.
    QVERIFY(sent >= 1 && sent < names.size());
    if (destroyed) {
        // Deletes the client together with its window and page; importPage is not used again on
        // this path.
        m_app.reset();
    } else {
        window.close();
        QVERIFY(!importPage->findChild<PacedSequence *>()->isRunning()); // nothing left to send
    }
    // Every row sent before reaches the server, in order; the later ones never do.
    QList<QStringList> expected;
    for (qsizetype at = 0; at < sent; ++at)
        expected.append({names[at]});
    // QTRY because a row already on its way may land shortly after the close; the list must then
    // stop at exactly the sent rows.
    QTRY_COMPARE(rosterNames(), expected);
}

// The names a teacher logs in with are offered once the roster holds them, without reconnecting.
void TestRosterApp::loginListFollowsRosterWrites()
{
    auto *importPage = m_app->window().findChild<ImportPage *>();
    importPage->timings().betweenRows = 10;
    QVERIFY(m_fixture->connectAndInitialize(m_app->context()));
    auto *names = qobject_cast<QListWidget *>(find(u"列表框_教师姓名选择_登录"_s));
    // Reads the login list's current texts on every call, so QTRY can poll it.
    const auto offered = [names] {
        QStringList texts;
        for (int row = 0; row < names->count(); ++row)
            texts.append(names->item(row)->text());
        return texts;
    };
    // Empty while the roster holds no one.
    QCOMPARE(offered(), QStringList());

    qobject_cast<QPushButton *>(find(u"按钮_逐条输入名单"_s))->click();
    qobject_cast<QLineEdit *>(find(u"编辑框_姓名"_s))->setText(u"王五"_s);
    qobject_cast<QPushButton *>(find(u"按钮_添加信息_异步"_s))->click();
    QTRY_COMPARE(offered(), QStringList{u"王五"_s});

    qobject_cast<QPushButton *>(find(u"按钮_批量导入名单"_s))->click();
    // 年度 and 录入者 are blank in this row; it must still reach the login list.
    QGuiApplication::clipboard()->setText(u"姓名\t职务\t学科组\t兼任\t年度\t录入者\t权限\t密码\r\n"
                                          u"赵六\t教导处主任\t数学组\t无\t\t\t无\t赵六\r\n"_s);
    qobject_cast<QPushButton *>(find(u"按钮_确定导入"_s))->click();
    QTRY_COMPARE(offered(), (QStringList{u"王五"_s, u"赵六"_s}));
}

// 添加信息 sends the password and 权限 typed for one person; the next starts from neither.
void TestRosterApp::nextEntryStartsWithoutPasswordOrRight()
{
    QVERIFY(m_fixture->connectAndInitialize(m_app->context()));
    qobject_cast<QPushButton *>(find(u"按钮_逐条输入名单"_s))->click();
    auto *password = qobject_cast<QLineEdit *>(find(u"编辑框_密码"_s));
    auto *right = qobject_cast<QComboBox *>(find(u"组合框_权限"_s));
    qobject_cast<QLineEdit *>(find(u"编辑框_姓名"_s))->setText(u"王五"_s);
    password->setText(u"wang-5"_s);
    right->setCurrentIndex(right->findText(u"有"_s));
    qobject_cast<QPushButton *>(find(u"按钮_添加信息_异步"_s))->click();
    // Both fields are reset at the click, before the server has answered.
    QVERIFY(password->text().isEmpty());
    QCOMPARE(right->currentText(), u"无"_s);
    // The server still stores 有, so the typed values were taken before the reset.
    QTRY_COMPARE(m_fixture->server().rows(u"select 姓名,权限 from 教师名单表"_s),
                 (QList<QStringList>{{u"王五"_s, u"有"_s}}));
}

QTEST_MAIN(TestRosterApp)
#include "tst_rosterapp.moc"
