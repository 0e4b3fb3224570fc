#include "clientapp.h"
#include "mainwindow.h"
#include "scripteddialogs.h"
#include "windowdriver.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

// The Windows client's whole window at a desk whose settings name a server elsewhere (the Linux
// server, run by tst_windowsclient): it connects, pins the certificate, logs a teacher in and
// reads the awards the server holds. The desk and the teacher come from the environment:
// TAVRELO_DESK (a run directory with user\sys_setup.dgg), TAVRELO_DESK_USER,
// TAVRELO_DESK_PASSWORD and TAVRELO_DESK_AWARDS (the award names expected, split by '|').
class TestWindowsDesk final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void logsInAndReadsAwards();
};

void TestWindowsDesk::logsInAndReadsAwards()
{
    const QString desk = qEnvironmentVariable("TAVRELO_DESK");
    const QString user = qEnvironmentVariable("TAVRELO_DESK_USER");
    const QStringList awardNames = qEnvironmentVariable("TAVRELO_DESK_AWARDS").split(u'|', Qt::SkipEmptyParts);
    QVERIFY2(!desk.isEmpty() && !user.isEmpty() && !awardNames.isEmpty(), "the desk is described by TAVRELO_DESK*");

    ScriptedDialogs dialogs;
    ClientApp client(desk, dialogs);
    const WindowDriver driver(client.window());
    client.start();
    QTRY_COMPARE_WITH_TIMEOUT(driver.find<QLabel>(u"透明标签_服务器关闭提示"_s)->text(), u"连接成功"_s, 30000);

    driver.pickInList(u"列表框_教师姓名选择_登录"_s, user);
    driver.find<QLineEdit>(u"编辑框_登录密码"_s)->setText(qEnvironmentVariable("TAVRELO_DESK_PASSWORD"));
    driver.click(u"按钮_登录"_s);
    QTRY_COMPARE_WITH_TIMEOUT(driver.pageTitle(), u"奖励列表"_s, 30000);

    driver.pickInList(u"列表框_教师姓名选择"_s, user);
    driver.click(u"按钮_读取奖励全表"_s);
    auto *awards = driver.find<QTableView>(u"超级列表框_奖励全表"_s);
    QTRY_COMPARE_WITH_TIMEOUT(awards->model()->rowCount(), awardNames.size(), 30000);
    QStringList shown;
    for (int row = 0; row < awards->model()->rowCount(); ++row)
        shown << awards->model()->index(row, 3).data().toString();
    QCOMPARE(shown, awardNames);
}

QTEST_MAIN(TestWindowsDesk)
#include "tst_windowsdesk.moc"
