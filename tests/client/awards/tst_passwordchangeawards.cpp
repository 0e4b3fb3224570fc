/*
 * Drives the whole client window through a login with a password the test sets in the server
 * table, the one confirm dialog that login raises, and a password change on the login page. It
 * then opens the award list in one of two ways taken from the data rows. At the end it checks the
 * list page, its search group and the one award row for the teacher, and that no dialog beyond the
 * first was shown.
 */
#include "awardfixture.h"
#include "awardtablemodel.h"
#include "clientcontext.h"
#include "mainwindow.h"
#include "windowdriver.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

// The whole client after a teacher followed the suggestion to change the default password: the
// award list works as after any login.
class TestPasswordChangeAwards final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void awardsAfterChange_data();
    void awardsAfterChange();
};

void TestPasswordChangeAwards::awardsAfterChange_data()
{
    QTest::addColumn<QString>("way");
    // The way column holds either an object name starting with 按钮_, which is clicked, or a
    // navigation entry text; the test tells them apart by that prefix.
    QTest::newRow("page button") << u"按钮_子夹4"_s;
    QTest::newRow("navigation list") << u"添加修改信息"_s;
}

void TestPasswordChangeAwards::awardsAfterChange()
{
    QFETCH(QString, way);
    AwardFixture f;
    // The stored password becomes 'ls' for the login below, and the single award row for 李四 is the
    // one the list must show.
    f.server().exec(u"update 教师名单表 set 密码='ls' where 姓名='李四'"_s);
    f.addAwardRow(u"李四"_s, u"80"_s, u"2017A"_s, u"李四"_s);
    MainWindow &window = f.app->window();
    window.show();
    WindowDriver driver(window);
    QVERIFY(f.connect());

    // A yes is queued for the confirm raised by the login; the dialog count is checked again at
    // the end, so changing the password and opening the list must raise none.
    f.dialogs.answerConfirm(true);
    f.find<QLineEdit>(u"编辑框_登录用户名"_s)->setText(u"李四"_s);
    f.find<QLineEdit>(u"编辑框_登录密码"_s)->setText(u"ls"_s);
    driver.click(u"按钮_登录"_s);
    QTRY_COMPARE(f.dialogs.shown().size(), 1);
    QTRY_COMPARE(driver.pageTitle(), u"登录"_s);

    // The spy is attached before the click so the notice sent by the password change is not
    // missed.
    QSignalSpy notices(&f.context(), &ClientContext::noticeShown);
    driver.find<QLineEdit>(u"编辑框_新登录密码"_s)->setText(u"li-4"_s);
    driver.find<QLineEdit>(u"编辑框_确认新登录密码"_s)->setText(u"li-4"_s);
    driver.click(u"按钮_修改登录密码"_s);
    QTRY_VERIFY(!notices.isEmpty());
    QCOMPARE(notices.last().at(0).toString(), u"登录密码已修改，下次登录请用新密码。"_s);

    // Both routes must lead to the same page, with its title, search group and table as checked
    // below.
    if (way.startsWith(u"按钮_"))
        driver.click(way);
    else
        driver.navigate(way);
    QCOMPARE(driver.pageTitle(), u"奖励列表"_s);
    QVERIFY(driver.find<QGroupBox>(u"分组框1"_s)->isVisible()); // the search
    QVERIFY(f.readAwards());
    const auto *table = driver.find<QTableView>(u"超级列表框_奖励全表"_s);
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(table->model()->index(0, 1).data().toString(), u"李四"_s);
    QCOMPARE(f.dialogs.shown().size(), 1);
}

QTEST_MAIN(TestPasswordChangeAwards)
#include "tst_passwordchangeawards.moc"
