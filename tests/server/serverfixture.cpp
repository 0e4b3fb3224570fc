/*
 * Implements helpers shared by the server tests. SignalTexts gathers the texts a core signal
 * carries. fillSchool seeds the staff and award tables through TestServer::exec, and startSchool
 * sets the clock and seeds the data before starting. The request builders format the
 * '@@'-separated text protocol with SQL embedded. pendingReplies ends a reply batch with a
 * sentinel query whose only answer is "张三##", so it relies on replies coming back in the order the
 * requests were sent.
 */
#include "serverfixture.h"

#include "gbk.h"
#include "passwords.h"

#include <QTest>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

SignalTexts::SignalTexts(ServerCore &core, void (ServerCore::*signal)(const QString &))
{
    // A queued connection appends each text on this object's thread, even when the core emits from
    // its worker, so a test must run the event loop before reading texts.
    connect(
        &core, signal, this, [this](const QString &text) { texts.append(text); }, Qt::QueuedConnection);
}

namespace fixture {

QDateTime startTime()
{
    return QDateTime(QDate(2017, 9, 1), QTime(8, 5, 3));
}

void fillSchool(TestServer &server)
{
    const QString roster =
        u"insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码) values(?,?,?,?,?,?,?,?)"_s;
    // passwords::hash returns a wrapper that is dereferenced here, so the row stores the hashed
    // form and not the clear password.
    server.exec(roster, {u"张三"_s, u"教导处主任"_s, u"数学组"_s, u"班主任"_s, u"2017A"_s, u"王丽华"_s, u"有"_s,
                         *passwords::hash(u"zs"_s)});
    server.exec(roster, {u"李四"_s, u"非职务教师"_s, u"语文组"_s, u"无"_s, u"2017A"_s, u"王丽华"_s, u"无"_s,
                         *passwords::hash(u"ls"_s)});
    // A password brought in from elsewhere, still in clear.
    server.exec(roster, {u"王五"_s, u"教研组长"_s, u"综合组"_s, u"无"_s, u"2017A"_s, u"王丽华"_s, u"无"_s, u"ww"_s});
    // This 2016B row of 张三 is the only 2016 row, and it is what the sentinel query in
    // pendingReplies reads.
    server.exec(roster, {u"张三"_s, u"教导处主任"_s, u"数学组"_s, u"班主任"_s, u"2016B"_s, u"王丽华"_s, u"有"_s,
                         *passwords::hash(u"zs"_s)});
    const QString award =
        u"insert into 绩效考核表(姓名,职务,奖励名称,奖励等级,对应奖金,年度,录入者) values(?,?,?,?,?,?,?)"_s;
    server.exec(award, {u"李四"_s, u"非职务教师"_s, u"优秀教案"_s, u"校级一等奖"_s, u"60"_s, u"2017A"_s, u"张三"_s});
    server.exec(award, {u"李四"_s, u"非职务教师"_s, u"公开课"_s, u"区级二等奖"_s, u"100"_s, u"2017A"_s, u"张三"_s});
    server.exec(award, {u"张三"_s, u"教导处主任"_s, u"论文"_s, u"市级三等奖"_s, u"150"_s, u"2017A"_s, u"王五"_s});
}

bool startSchool(TestServer &server)
{
    // The clock and rows are set before start, so the server starts with that time and data.
    server.setNow(startTime());
    fillSchool(server);
    return server.start();
}

QStringList repliesTo(TestClient &client, const QString &request)
{
    client.send(request);
    return pendingReplies(client);
}

QStringList pendingReplies(TestClient &client)
{
    const QString sentinel = u"张三##"_s;
    client.send(
        u"查询名单列表@@教师名单表@@@@select distinct 姓名 from 教师名单表 where 年度 like '%2016%' order by 姓名 asc"_s);
    QStringList replies;
    for (;;) {
        const QString reply = client.takeText();
        // An empty text also ends the loop, returning whatever was collected up to that point.
        if (reply.isEmpty() || reply == sentinel)
            return replies;
        replies.append(reply);
    }
}

bool logIn(TestClient &client, const QString &name, const QString &password)
{
    // Login counts as successful only when the final reply text ends with the success marker.
    return client.ask(loginRequest(name, password)).endsWith(u"用户登录_成功"_s);
}

bool initialize(TestClient &client)
{
    const QStringList replies =
        repliesTo(client, u"初始化本系统@@系统设置表@@pelox@@select * from 系统设置表 where 密码='pelox'"_s);
    // Where the daily copies stand follows.
    return replies.size() == 3 && replies[1].endsWith(u"系统设置连接中！"_s) && replies[2].startsWith(u"备份情况："_s);
}

bool waitForCopy(TestServer &server)
{
    // Polls copyUnderWay while spinning events, giving up after 30 seconds.
    return QTest::qWaitFor([&server] { return !server.core().copyUnderWay(); }, 30000);
}

QList<QStringList> everything(TestServer &server)
{
    QList<QStringList> rows;
    // The table order is fixed, so two snapshots compare equal only when no row changed.
    for (const QString &table : {u"教师名单表"_s, u"绩效考核表"_s, u"工作类别表"_s, u"系统设置表"_s})
        rows += server.rows(u"select * from "_s + table);
    return rows;
}

QStringList logLines(TestServer &server)
{
    QFile file(server.core().logFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The log is GBK text with CRLF line ends, and the final CRLF leaves an empty last element
    // that is dropped.
    QStringList lines = gbk::decodeLenient(file.readAll()).split(u"\r\n"_s);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString loginRequest(const QString &name, const QString &password, const QString &semester)
{
    // QString::arg with several strings replaces every occurrence, so name and password each
    // appear twice: once as fields and once inside the SQL.
    return u"用户登录系统了@@教师名单表@@%1@@%2@@select * from 教师名单表 where 年度='%3' and 姓名='%1' and 密码='%2' and 职务<>'非职务教师'"_s
        .arg(name, password, semester);
}

QString rosterReadRequest(const QString &semester)
{
    return u"查询名单全表@@教师名单表@@@@@@select * from 教师名单表 where 年度='%1' and 姓名<>'非全部教师' order by id asc"_s
        .arg(semester);
}

QString awardReadRequest(const QString &author)
{
    return u"查询奖励全表@@绩效考核表@@@@@@select * from 绩效考核表 where 年度='2017A' and 录入者='%1' and 姓名<>'非全部教师' order by id asc"_s
        .arg(author);
}

QString insertNameRequest(const QString &name, const QString &semester, const QString &user)
{
    // %1 is the name in both places, %2 the semester in the SQL, and %3 the user field.
    return u"插入姓名@@教师名单表@@%1@@abc@@%3@@insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码)values('%1','非职务教师','综合组','无','%2','王丽华','无','abc')@@2017A"_s
        .arg(name, semester, user);
}

QString modifyNameRequest(int id, const QString &name, const QString &semester, const QString &user)
{
    // %1 is the id, %2 the name, %3 the semester (in the SQL and the last field), and %4 the user.
    return u"修改姓名@@教师名单表@@*@@%1@@%2@@%4@@update 教师名单表 set 姓名='%2',职务='非职务教师',学科组='综合组',兼任='无',年度='%3',录入者='王丽华',密码='new' where id=%1@@@@%3"_s
        .arg(QString::number(id), name, semester, user);
}

QString deleteNameRequest(int id, const QString &user)
{
    return u"删除姓名@@教师名单表@@%2@@delete from 教师名单表 where id=%1"_s.arg(QString::number(id), user);
}

QString insertAwardRequest(const QString &name, const QString &author, const QString &user)
{
    return u"插入绩效奖励@@绩效考核表@@%1@@@@%3@@insert into 绩效考核表(姓名,职务,奖励名称,奖励等级,对应奖金,年度,录入者)values('%1','非职务教师','读书征文','校级二等奖','40','2017A','%2')@@2017A"_s
        .arg(name, author, user);
}

QString modifyAwardRequest(int id, const QString &amount, const QString &user)
{
    return u"修改绩效奖励@@绩效考核表@@*@@%1@@李四@@%3@@update 绩效考核表 set 姓名='李四',职务='非职务教师',奖励名称='公开课',奖励等级='区级一等奖',对应奖金='%2',年度='2017A' where id=%1@@@@2017A"_s
        .arg(QString::number(id), amount, user);
}

QString deleteAwardRequest(int id, const QString &user)
{
    return u"删除奖励@@绩效考核表@@%2@@delete from 绩效考核表 where id=%1"_s.arg(QString::number(id), user);
}

} // namespace fixture
