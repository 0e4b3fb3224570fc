#include "clientapp.h"
#include "clientcontext.h"
#include "importpage.h"
#include "mainwindow.h"
#include "rosterpage.h"
#include "scripteddialogs.h"
#include "testserver.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The whole client: the person who sets the system up enters one person by hand and pastes the
// template's rows, both through the initialization page, and both reach the server's roster.
class TestRosterApp final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rosterByHandAndByPaste();
};

void TestRosterApp::rosterByHandAndByPaste()
{
    TestServer server;
    server.setNow(QDateTime(QDate(2017, 9, 1), QTime(8, 0)));
    QVERIFY(server.start());
    QTemporaryDir directory;
    QDir(directory.path()).mkpath(u"user"_s);
    const QString settings = directory.filePath(u"user/sys_setup.dgg"_s);
    QVERIFY(QFile::copy(QStringLiteral(TAVRELO_RESOURCES "/sys_setup.dgg"), settings));
    QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ScriptedDialogs dialogs;
    ClientApp app(directory.path(), dialogs);
    ClientContext &context = app.context();
    ShellTimings &timings = context.timings();
    timings.buttonPause = timings.greetingFirst = timings.greetingSecond = 10;
    MainWindow &window = app.window();
    const auto find = [&window](const QString &name) { return window.findChild<QWidget *>(name); };
    auto *rosterPage = window.findChild<RosterPage *>();
    auto *importPage = window.findChild<ImportPage *>();
    QVERIFY(rosterPage && importPage);
    importPage->timings().betweenRows = 10;

    QSignalSpy filled(&context, &ClientContext::searchSemestersFilled);
    context.connectToServer(u"127.0.0.1"_s, server.port());
    QVERIFY(filled.wait());
    QSignalSpy accepted(&context, &ClientContext::setupAccepted);
    context.sendInitialization(u"pelox"_s);
    QVERIFY(accepted.wait());
    QTRY_VERIFY(!qobject_cast<QLineEdit *>(find(u"编辑框_修改录入者姓名"_s))->text().isEmpty());
    const QString initializer = qobject_cast<QLineEdit *>(find(u"编辑框_修改录入者姓名"_s))->text();

    auto *pages = qobject_cast<QTabWidget *>(find(u"选择夹1"_s));
    qobject_cast<QPushButton *>(find(u"按钮_逐条输入名单"_s))->click();
    QVERIFY(pages->currentWidget()->isAncestorOf(rosterPage));
    qobject_cast<QLineEdit *>(find(u"编辑框_姓名"_s))->setText(u"王五"_s);
    qobject_cast<QPushButton *>(find(u"按钮_添加信息_异步"_s))->click();
    QTRY_COMPARE(server.rows(u"select 姓名,录入者 from 教师名单表"_s), (QList<QStringList>{{u"王五"_s, initializer}}));

    qobject_cast<QPushButton *>(find(u"按钮_批量导入名单"_s))->click();
    QVERIFY(pages->currentWidget()->isAncestorOf(importPage));
    QGuiApplication::clipboard()->setText(u"姓名\t职务\t学科组\t兼任\t年度\t录入者\t权限\t密码\r\n"
                                          u"姓名一\t非职务教师\t综合组\t无\t2017A\t录入者姓名\t无\t姓名一\r\n"
                                          u"赵六\t教导处主任\t数学组\t无\t2017A\t录入者姓名\t无\t赵六\r\n"_s);
    qobject_cast<QPushButton *>(find(u"按钮_确定导入"_s))->click();
    QVERIFY(pages->currentWidget()->isAncestorOf(rosterPage));

    qobject_cast<QPushButton *>(find(u"按钮_读取名单全表"_s))->click();
    auto *table = qobject_cast<QTableView *>(find(u"超级列表框_名单全表"_s));
    QTRY_COMPARE(table->model()->rowCount(), 3);
    QCOMPARE(table->model()->index(2, 1).data().toString(), u"赵六"_s);
}

QTEST_MAIN(TestRosterApp)
#include "tst_rosterapp.moc"
