/*
 * Builds the award tests' client and drives it like a user would. The constructor fixes the server
 * clock, seeds the roster with two teachers of 2017A, then starts a ClientApp with shortened
 * timings. Each helper acts through the client's session or page buttons, then waits up to 10
 * seconds for a ReplyRouter or AwardSearch signal, returning false when none comes. connect has to
 * succeed before logIn, initialize, readAwards or reconnect can get an answer; openAmounts runs
 * connect and initialize itself.
 */
#include "awardfixture.h"

#include "amountspage.h"
#include "awardpage.h"
#include "awardsearch.h"
#include "clientcontext.h"
#include "mainwindow.h"
#include "replyrouter.h"
#include "searchpanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

AwardFixture::AwardFixture()
{
    // The clock is fixed before the client exists, so each run of a test sees the same server
    // time.
    server().setNow(QDateTime(QDate(2017, 9, 1), QTime(8, 5, 3)));
    const QString roster =
        u"insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码) values(?,?,?,?,?,?,?,?)"_s;
    // Each teacher has a password of their own; logIn picks the password by name, so a teacher
    // added here needs a matching choice there.
    server().exec(roster, {u"张三"_s, u"教导处主任"_s, u"语文组"_s, u"无"_s, u"2017A"_s, u"王丽华"_s, u"有"_s, u"zs-2017"_s});
    server().exec(roster, {u"李四"_s, u"教研组长"_s, u"数学组"_s, u"无"_s, u"2017A"_s, u"王丽华"_s, u"无"_s, u"ls-2017"_s});
    // The client gets the fixture's dialogs, which tests later read with shown() and answer with
    // answerConfirm and answerSaveFileName.
    app = std::make_unique<ClientApp>(runDirectory(), dialogs);
    // The timings are changed in place on the context, before any connection is made.
    shorten(context().timings());
}

AwardFixture::~AwardFixture()
{
    // Releases the client while the base fixture, and with it the server, still exists.
    app.reset();
}

bool AwardFixture::connect()
{
    if (!startServer())
        return false;
    // The spy is made before connectToServer, so a refill that comes quickly is still counted.
    QSignalSpy filled(&context().session().search(), &AwardSearch::semestersRefilled);
    context().session().connectToServer(u"127.0.0.1"_s, server().port());
    // The replies to the greeting's requests are handled after the search lists are rebuilt.
    return filled.wait(10000) && QTest::qWaitFor([this] {
               return find<QComboBox>(u"组合框_奖励等级"_s)->count() > 0 &&
                      find<QListWidget>(u"列表框_教师姓名选择"_s)->count() > 0;
           });
}

bool AwardFixture::logIn(const QString &name)
{
    find<QLineEdit>(u"编辑框_登录用户名"_s)->setText(name);
    // Passwords of their own: a login with the default one is answered with a question.
    find<QLineEdit>(u"编辑框_登录密码"_s)->setText(name == u"张三" ? u"zs-2017"_s : u"ls-2017"_s);
    find<QPushButton>(u"按钮_登录"_s)->click();
    // The spy can follow the click because the answer is only delivered once wait runs the event
    // loop.
    QSignalSpy accepted(&context().session().router(), &ReplyRouter::loginAccepted);
    // Succeeds only when the signal came and the session state then reads loggedIn as 1.
    return accepted.wait(10000) && context().session().state().loggedIn == 1;
}

bool AwardFixture::showAtDefaultSize()
{
    MainWindow &window = app->window();
    // tableFitsTheDefaultWindow expects the window to keep exactly this size after a read.
    window.resize(927, 719);
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

bool AwardFixture::initialize()
{
    QSignalSpy accepted(&context().session().router(), &ReplyRouter::setupAccepted);
    context().session().sendInitialization(u"pelox"_s);
    return accepted.wait(10000);
}

void AwardFixture::addAwardRow(const QString &name, const QString &amount, const QString &semester,
                               const QString &author, const QString &level)
{
    server().exec(
        u"insert into 绩效考核表(姓名,职务,奖励名称,奖励等级,对应奖金,年度,录入者) values(?,?,?,?,ifnull(?,''),?,?)"_s,
        {name, u"教研组长"_s, u"优质课"_s, level, amount, semester, author});
}

bool AwardFixture::openAmounts()
{
    if (!connect() || !initialize())
        return false;
    QSignalSpy arrived(&context().session().router(), &ReplyRouter::amountsArrived);
    // readAmounts is called on the page directly, so no tab switch takes part in this helper.
    amountsPage().readAmounts();
    return arrived.wait(10000);
}

bool AwardFixture::readAwards()
{
    QSignalSpy arrived(&context().session().router(), &ReplyRouter::awardsArrived);
    // The page's own button is clicked, so the read takes the same path as a user's read.
    awardPage().按钮_读取奖励全表->click();
    return arrived.wait(10000);
}

bool AwardFixture::reconnect()
{
    QSignalSpy greeted(&context().session().router(), &ReplyRouter::semesterArrived);
    // Disconnects first, as 重新连接 does; the spy waits for the new greeting's semester reply, not
    // for the search lists.
    context().session().disconnectForReconnect();
    context().session().connectToServer(u"127.0.0.1"_s, server().port());
    return greeted.wait(10000);
}

AwardPage &AwardFixture::awardPage() const
{
    // findChild searches all descendants of the window; the result is dereferenced at once, as are
    // the two accessors below.
    return *app->window().findChild<AwardPage *>();
}

SearchPanel &AwardFixture::searchPanel() const
{
    return *app->window().findChild<SearchPanel *>();
}

AmountsPage &AwardFixture::amountsPage() const
{
    return *app->window().findChild<AmountsPage *>();
}
