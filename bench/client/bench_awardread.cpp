// A 100,000-row award read as a user sees it: from pressing "读取奖励表" to the table painted,
// the whole client against a real server over TLS. Beside its floor from the same run: the same
// request answered to a bare TLS client, which is the server's work and the transport alone.
// Medians of several reads.
#include "awardfixture.h"
#include "awardpage.h"
#include "mainwindow.h"
#include "medianms.h"
#include "replyrouter.h"
#include "testclient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int AwardRows = 100000;

// The rows the award page shows 张三 after his login: his own of the current semester.
void fillAwards(TestServer &server)
{
    QList<QVariantList> rows;
    for (int row = 0; row < AwardRows; ++row)
        rows.append({u"李四"_s, u"教研组长"_s, u"市级优质课评比第%1名"_s.arg(row % 7), u"市级一等奖"_s,
                     QString::number(100 + row % 500), u"2017A"_s, u"张三"_s});
    if (!server.execEach(
            u"insert into 绩效考核表(姓名,职务,奖励名称,奖励等级,对应奖金,年度,录入者) values(?,?,?,?,?,?,?)"_s, rows))
        qFatal("cannot fill the award table");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    AwardFixture fixture;
    fillAwards(fixture.server());
    if (!fixture.connect() || !fixture.logIn())
        qFatal("the client did not log in");
    fixture.app->window().resize(1200, 800);
    fixture.app->window().showPage(Page::Awards);
    fixture.app->window().show();
    AwardPage &page = fixture.awardPage();
    QTableView *table = page.超级列表框_奖励全表;

    const double shown = medianMilliseconds([&] {
        // The button rests a moment after each send.
        if (!QTest::qWaitFor([&] { return page.按钮_读取奖励全表->isEnabled(); }, 10000))
            qFatal("读取奖励表 stays disabled");
        QSignalSpy arrived(&fixture.context().session().router(), &ReplyRouter::awardsArrived);
        QElapsedTimer timer;
        timer.start();
        page.按钮_读取奖励全表->click();
        if (!arrived.wait(60000))
            qFatal("no reply to 读取奖励表");
        table->viewport()->repaint();
    });
    if (table->model()->rowCount() != AwardRows)
        qFatal("the table shows %d rows, not %d", table->model()->rowCount(), AwardRows);

    TestClient bare;
    if (!bare.connectTo(fixture.server().port()))
        qFatal("the bare client cannot connect");
    bare.send(u"用户登录系统了@@教师名单表@@张三@@zs@@select * from 教师名单表 where 年度='2017A' and 姓名='张三' and 密码='zs' and 职务<>'非职务教师'"_s);
    bare.takeReplies(2); // the greeting and the login's answer
    qsizetype bytes = 0;
    const double floor = medianMilliseconds([&] {
        bare.send(u"查询奖励全表@@绩效考核表@@@@@@select * from 绩效考核表 where 年度='2017A' and 录入者='张三' and 姓名<>'非全部教师' order by id asc"_s);
        const QList<QByteArray> reply = bare.takeReplies(1, 60000);
        bytes = reply.isEmpty() ? 0 : reply.first().size();
    });
    if (bytes == 0)
        qFatal("the bare client got no reply");

    std::printf("%d award rows, reply %lld bytes, medians of %d reads\n", AwardRows, static_cast<long long>(bytes),
                MedianRuns);
    std::printf("%-46s %9.1f ms\n", "读取奖励表 pressed to the table painted, TLS", shown);
    std::printf("%-46s %9.1f ms\n", "floor: the same read, bare TLS client", floor);
    std::printf("%-46s %9.2f\n", "ratio", shown / floor);
    return 0;
}
