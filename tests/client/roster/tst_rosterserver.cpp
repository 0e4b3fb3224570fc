#include "awardsearch.h"
#include "clientcontext.h"
#include "clientfixture.h"
#include "importpage.h"
#include "loginpage.h"
#include "namelistgroup.h"
#include "rostereditgroup.h"
#include "replyrouter.h"
#include "rosterpage.h"
#include "shellrequests.h"
#include "testclient.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

// The roster page and the import against the real server: what reaches the database, and that
// the people entered can log in with the passwords they were given.
class TestRosterServer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void handEnteredEntry();
    void importedRoster();
    void importWithoutCompleteRow();
    void pastedSemesterAndAuthor_data();
    void pastedSemesterAndAuthor();
    void nameListsOfTheSchoolYear();

private:
    bool logsIn(const QString &name, const QString &password);
    QList<QStringList> roster();
    QStringList notices() const;
    RosterEditGroup &edit() { return *m_page->分组框_添加修改_名单; }

    std::unique_ptr<ClientFixture> m_fixture;
    std::unique_ptr<ClientContext> m_context;
    std::unique_ptr<RosterPage> m_page;
    std::unique_ptr<ImportPage> m_import;
    std::unique_ptr<QSignalSpy> m_notices;
};

void TestRosterServer::init()
{
    m_fixture = std::make_unique<ClientFixture>();
    TestServer &server = m_fixture->server();
    server.setNow(QDateTime(QDate(2017, 9, 10), QTime(8, 0)));
    QVERIFY(server.exec(u"update 系统设置表 set 密码=?"_s, {u"setup-word"_s}));
    QVERIFY(m_fixture->startServer());

    m_context = std::make_unique<ClientContext>(m_fixture->runDirectory(), m_fixture->dialogs);
    ClientFixture::shorten(m_context->timings());
    m_context->session().setInitializerName(u"王五"_s);
    m_page = std::make_unique<RosterPage>(*m_context);
    m_import = std::make_unique<ImportPage>(*m_context);
    m_import->timings().betweenRows = 20;

    m_context->session().connectToServer(u"127.0.0.1"_s, server.port());
    QTRY_VERIFY(!m_context->session().isConnecting());
    // From here on: the first connection's notice of the server's fingerprint is not one of the page's.
    m_notices = std::make_unique<QSignalSpy>(m_context.get(), &ClientContext::noticeShown);
    // The greeting's work-category request fills the choices.
    QTRY_VERIFY(edit().组合框_职务->count() > 1);
    QCOMPARE(edit().编辑框_年度固定->text(), u"2017A"_s);
    QSignalSpy accepted(&m_context->session().router(), &ReplyRouter::setupAccepted);
    m_context->session().sendInitialization(u"setup-word"_s);
    QVERIFY(accepted.wait());
}

void TestRosterServer::cleanup()
{
    m_notices.reset();
    m_import.reset();
    m_page.reset();
    m_context.reset();
    m_fixture.reset();
}

bool TestRosterServer::logsIn(const QString &name, const QString &password)
{
    TestClient client;
    return client.connectTo(m_fixture->server().port()) &&
           client.ask(loginRequest(name, password, u" where 年度='2017A'"_s)).endsWith(u"用户登录_成功"_s);
}

QList<QStringList> TestRosterServer::roster()
{
    return m_fixture->server().rows(u"select id,姓名,职务,学科组,兼任,年度,录入者,权限 from 教师名单表 order by id"_s);
}

QStringList TestRosterServer::notices() const
{
    QStringList texts;
    for (const QList<QVariant> &call : *m_notices)
        texts.append(call.at(0).toString());
    return texts;
}

void TestRosterServer::handEnteredEntry()
{
    // Added with an empty password box: the cleaned name, and its initials as the password.
    edit().组合框_职务->setCurrentIndex(1);
    const QString post = edit().组合框_职务->currentText();
    edit().编辑框_姓名->setText(u"张 三1"_s);
    QSignalSpy clearing(m_page.get(), &RosterPage::nameBoxesToClear);
    QTest::mouseClick(m_page->按钮_添加信息_异步, Qt::LeftButton);
    QTRY_COMPARE(roster().size(), 1);
    QTRY_COMPARE(m_page->超级列表框_名单全表->model()->rowCount(), 1); // read again after the write
    QCOMPARE(notices().last(), u"添加已发送，名单已重新读取"_s);
    const QStringList added = roster().at(0);
    QCOMPARE(added.mid(1), (QStringList{u"张三"_s, post, edit().组合框_学科组->itemText(0),
                                        edit().组合框_兼任->itemText(0), u"2017A"_s, u"王五"_s, u"无"_s}));
    QCOMPARE(edit().编辑框_姓名->text(), u"张三"_s);
    QTRY_COMPARE(clearing.count(), 1); // the name boxes empty once the pause is over
    QVERIFY(logsIn(u"张三"_s, u"zs"_s));

    // The same name again in this semester: the server's refusal is shown.
    edit().编辑框_姓名->setText(u"张三"_s);
    QTest::mouseClick(m_page->按钮_添加信息_异步, Qt::LeftButton);
    QTRY_VERIFY(notices().contains(u"本学期姓名重复了！"_s));

    // Read back, whatever teacher the award search picked: one line, no password shown; selecting
    // it leaves the password box empty.
    m_context->session().search().pickTeacher(u"别人"_s);
    QTest::mouseClick(m_page->按钮_读取名单全表, Qt::LeftButton);
    QAbstractItemModel *table = m_page->超级列表框_名单全表->model();
    QTRY_COMPARE(table->rowCount(), 1);
    QVERIFY(table->index(0, 8).data().toString().isEmpty());
    m_page->超级列表框_名单全表->setCurrentIndex(table->index(0, 1));
    QCOMPARE(edit().编辑框_姓名->text(), u"张三"_s);
    QVERIFY(edit().编辑框_密码->text().isEmpty());

    // Changed with an empty password box: the stored password, 权限 and 录入者 stay, although
    // nobody is logged in and the initializer's name box now holds another name.
    m_context->session().setInitializerName(u"赵六"_s);
    edit().组合框_职务->setCurrentIndex(2);
    edit().组合框_权限->setCurrentIndex(1);
    QTest::mouseClick(m_page->按钮_修改信息_异步, Qt::LeftButton);
    QTRY_COMPARE(roster().at(0).at(2), edit().组合框_职务->itemText(2));
    QCOMPARE(roster().at(0).at(7), u"无"_s);
    QCOMPARE(roster().at(0).at(6), u"王五"_s);
    QVERIFY(logsIn(u"张三"_s, u"zs"_s));

    // Changed with a typed password: that password is stored.
    QTRY_VERIFY(m_page->按钮_修改信息_异步->isEnabled()); // the pause after the last change is over
    QTRY_COMPARE(table->index(0, 2).data().toString(), edit().组合框_职务->itemText(2)); // read again
    m_page->超级列表框_名单全表->setCurrentIndex(table->index(0, 1));
    edit().编辑框_姓名->setText(u"张三"_s);
    edit().编辑框_密码->setText(u"it's new"_s);
    QTest::mouseClick(m_page->按钮_修改信息_异步, Qt::LeftButton);
    QTRY_VERIFY(logsIn(u"张三"_s, u"it's new"_s));

    QTRY_COMPARE(table->rowCount(), 1);
    m_page->超级列表框_名单全表->setCurrentIndex(table->index(0, 1));
    m_fixture->dialogs.answerConfirm(true);
    QTest::mouseClick(m_page->按钮_删除信息_异步, Qt::LeftButton);
    QTRY_VERIFY(roster().isEmpty());
    QTRY_COMPARE(table->rowCount(), 0);
}

void TestRosterServer::importedRoster()
{
    // The template's header and sample rows, an apostrophe and an empty cell, copied with the
    // final line break.
    const QString copied = u"姓名\t职务\t学科组\t兼任\t年度\t录入者\t权限\t密码\r\n"
                           u"姓名一\t非职务教师\t综合组\t无\t2017A\t录入者姓名\t无\t姓名一\r\n"
                           u"姓名一\t教导处主任\t数学组\t无\t2017A\t录入者姓名\t无\t姓名一\r\n"
                           u"O'张\t教导处主任\t\t无\t2017A\t录入者姓名\t有\t李四\r\n"_s;
    QGuiApplication::clipboard()->setText(copied);
    QSignalSpy finished(m_import.get(), &ImportPage::importFinished);
    QTest::mouseClick(m_import->findChild<QPushButton *>(u"按钮_确定导入"_s), Qt::LeftButton);
    QVERIFY(!m_import->按钮_确定导入->isEnabled());

    QVERIFY(finished.wait());
    QCOMPARE(m_import->透明标签_导入进度->text(), u"已发送 3 / 3 行"_s);
    QVERIFY(m_import->按钮_确定导入->isEnabled());

    // The second 姓名一 is refused as a duplicate of this semester; the others are stored as copied.
    QTRY_COMPARE(roster().size(), 2);
    QCOMPARE(roster().at(0).mid(1),
             (QStringList{u"姓名一"_s, u"非职务教师"_s, u"综合组"_s, u"无"_s, u"2017A"_s, u"录入者姓名"_s, u"无"_s}));
    QCOMPARE(roster().at(1).mid(1),
             (QStringList{u"O'张"_s, u"教导处主任"_s, QString(), u"无"_s, u"2017A"_s, u"录入者姓名"_s, u"有"_s}));
    QTRY_VERIFY(notices().contains(u"本学期姓名重复了！"_s));
    // The 密码 cell 李四 became its initials.
    QVERIFY(logsIn(u"O'张"_s, u"ls"_s));
}

void TestRosterServer::importWithoutCompleteRow()
{
    QGuiApplication::clipboard()->setText(u"姓名\t职务\t学科组\t兼任\t年度\t录入者\t权限\t密码\r\n张三\t无\r\n"_s);
    QSignalSpy finished(m_import.get(), &ImportPage::importFinished);
    QTest::mouseClick(m_import->findChild<QPushButton *>(u"按钮_确定导入"_s), Qt::LeftButton);
    QCOMPARE(notices(), QStringList{u"没有复制到完整的名单行：请连同标题行一起选中并复制"_s});
    QVERIFY(m_import->按钮_确定导入->isEnabled());
    QCOMPARE(finished.count(), 0);
    QVERIFY(TestClient().connectTo(m_fixture->server().port())); // the server is still there, and
    QVERIFY(roster().isEmpty());                       // nothing was sent
}

void TestRosterServer::pastedSemesterAndAuthor_data()
{
    QTest::addColumn<bool>("keepWritten");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("progress");
    QTest::newRow("into this semester") << false << u"2017A"_s << u"已发送 2 / 2 行；1 行的年度不是本学期，存入本学期 2017A"_s;
    QTest::newRow("the user keeps the copied one") << true << u"2016B"_s << u"已发送 2 / 2 行；1 行按表中的年度存入其他学期"_s;
}

// Copied rows with 年度 and 录入者 left blank are this semester's and the initializer's; a row of
// another semester goes where the page's choice says.
void TestRosterServer::pastedSemesterAndAuthor()
{
    QFETCH(bool, keepWritten);
    QFETCH(QString, stored);
    QFETCH(QString, progress);
    m_import->复选框_保留表中年度->setChecked(keepWritten);
    QGuiApplication::clipboard()->setText(u"姓名\t职务\t学科组\t兼任\t年度\t录入者\t权限\t密码\r\n"
                                          u"张三\t非职务教师\t综合组\t无\t\t\t无\t张三\r\n"
                                          u"李四\t非职务教师\t综合组\t无\t2016B\t甲\t无\t李四\r\n"_s);
    QSignalSpy finished(m_import.get(), &ImportPage::importFinished);
    QTest::mouseClick(m_import->按钮_确定导入, Qt::LeftButton);
    QVERIFY(finished.wait());
    QCOMPARE(m_import->透明标签_导入进度->text(), progress);
    QTRY_COMPARE(roster().size(), 2);
    QCOMPARE(roster().at(0).mid(1, 7),
             (QStringList{u"张三"_s, u"非职务教师"_s, u"综合组"_s, u"无"_s, u"2017A"_s, u"王五"_s, u"无"_s}));
    QCOMPARE(roster().at(1).mid(5, 2), (QStringList{stored, u"甲"_s}));
}

void TestRosterServer::nameListsOfTheSchoolYear()
{
    LoginPage login(*m_context);
    const auto names = [&login] {
        QStringList texts;
        for (int row = 0; row < login.列表框_教师姓名选择_登录->count(); ++row)
            texts.append(login.列表框_教师姓名选择_登录->item(row)->text());
        return texts;
    };
    const auto enter = [this](const QString &name, const QString &semester) {
        return m_fixture->server().exec(u"insert into 教师名单表(姓名,职务,年度,密码) values(?,'a',?,'x')"_s, {name, semester});
    };
    QVERIFY(enter(u"张三"_s, u"2017A"_s) && enter(u"张三"_s, u"2017B"_s) && enter(u"李四"_s, u"2016B"_s));
    m_page->分组框_人员名单->requestNameList();
    QTRY_COMPARE(names(), QStringList{u"张三"_s});

    // A second reply replaces the names; the hidden list keeps every reply's lines.
    QVERIFY(enter(u"赵六"_s, u"2017B"_s));
    QTest::mouseClick(m_page->分组框_人员名单->findChild<QPushButton *>(u"按钮_读取名单"_s), Qt::LeftButton);
    QTRY_COMPARE(names(), (QStringList{u"张三"_s, u"赵六"_s}));
    QCOMPARE(m_page->分组框_人员名单->超级列表框_名单列表->topLevelItemCount(), 3);
}

QTEST_MAIN(TestRosterServer)
#include "tst_rosterserver.moc"
