#include "serverfixture.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace fixture;

// Passwords are checked off the worker: what a connection sends after its login waits for it,
// while other connections go on.
class TestLogins final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void requestsBehindLogin_data();
    void requestsBehindLogin();
    void concurrentFailuresShutTheAddressOut();
    void loginsWithoutRowFail_data();
    void loginsWithoutRowFail();
    void clearPasswordIsHashedOnce();
    void emptyPasswordNeverLogsIn();

private:
    std::unique_ptr<TestServer> m_server;
};

namespace {

const QString LoginFailed = u"用户登录_失败"_s;

bool isRefusal(const QString &reply)
{
    return reply.startsWith(u"操作被拒绝："_s);
}

qsizetype awardCount(TestServer &server)
{
    return server.rows(u"select count(*) from 绩效考核表"_s).value(0).value(0).toInt();
}

} // namespace

void TestLogins::init()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY(startSchool(*m_server));
}

void TestLogins::cleanup()
{
    m_server.reset();
}

void TestLogins::requestsBehindLogin_data()
{
    QTest::addColumn<QStringList>("burst"); // sent at once, without waiting
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<int>("written"); // awards stored by the burst

    const QString award = insertAwardRequest(u"李四"_s, u"张三"_s, u"张三"_s);
    const QString good = loginRequest(u"张三"_s, u"zs"_s);
    const QString bad = loginRequest(u"张三"_s, u"wrong"_s);
    const QString names = u"查询名单列表@@教师名单表@@@@select distinct 姓名 from 教师名单表 where 年度 like '%2016%' order by 姓名 asc"_s;
    QTest::newRow("a write right after the login has its rights")
        << QStringList{good, award, names} << QStringList{u"教导处主任用户登录_成功"_s, u"张三##"_s} << 1;
    QTest::newRow("a write right after a failed login is refused")
        << QStringList{bad, award, names} << QStringList{LoginFailed, u"REFUSED"_s, u"张三##"_s} << 0;
    QTest::newRow("a second login in the same burst waits for the first")
        << QStringList{bad, good, award, names}
        << QStringList{LoginFailed, u"教导处主任用户登录_成功"_s, u"张三##"_s} << 1;
}

void TestLogins::requestsBehindLogin()
{
    QFETCH(QStringList, burst);
    QFETCH(QStringList, replies);
    QFETCH(int, written);
    const qsizetype before = awardCount(*m_server);
    TestClient client;
    QVERIFY(client.connectTo(m_server->port()));
    for (const QString &request : burst)
        QVERIFY(client.send(request));
    QStringList got = client.takeTexts(int(replies.size()));
    for (QString &reply : got) {
        if (isRefusal(reply))
            reply = u"REFUSED"_s;
    }
    QCOMPARE(got, replies);
    QCOMPARE(awardCount(*m_server), before + written);
}

// Six wrong passwords from six connections of one address, all checked at once: five are
// answered, the sixth is refused as it would be one after another.
void TestLogins::concurrentFailuresShutTheAddressOut()
{
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < 6; ++i) {
        clients.push_back(std::make_unique<TestClient>());
        QVERIFY(clients.back()->connectTo(m_server->port()));
    }
    for (auto &client : clients)
        QVERIFY(client->send(loginRequest(u"张三"_s, u"wrong"_s)));
    int failed = 0;
    int refused = 0;
    for (auto &client : clients) {
        const QString reply = client->takeText();
        failed += reply == LoginFailed;
        refused += isRefusal(reply);
    }
    QCOMPARE(failed, 5);
    QCOMPARE(refused, 1);
}

void TestLogins::loginsWithoutRowFail_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a name not on the roster") << u"赵六"_s;
    QTest::newRow("staff without a post") << u"李四"_s;
}

// A login that finds no row is answered as failed and counts like a wrong password of that name:
// after five, that name is refused from the computer, while another teacher there still logs in.
void TestLogins::loginsWithoutRowFail()
{
    QFETCH(QString, name);
    TestClient client;
    QVERIFY(client.connectTo(m_server->port()));
    for (int i = 0; i < 5; ++i) {
        QVERIFY(client.send(loginRequest(name, u"ls"_s)));
        QCOMPARE(client.takeText(), LoginFailed);
    }
    QVERIFY(client.send(loginRequest(name, u"ls"_s)));
    QVERIFY(isRefusal(client.takeText()));
    QVERIFY(logIn(client, u"张三"_s, u"zs"_s));
}

// A password stored in clear (as brought in from elsewhere) is replaced by its hash at the first
// login; logins racing on two connections both pass and leave a hash that still verifies.
void TestLogins::clearPasswordIsHashedOnce()
{
    QVERIFY(m_server->exec(u"insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码) "
                           u"values('赵六','教研组长','语文组','无','2017A','王丽华','无','zl')"_s));
    TestClient first;
    TestClient second;
    QVERIFY(first.connectTo(m_server->port()));
    QVERIFY(second.connectTo(m_server->port()));
    QVERIFY(first.send(loginRequest(u"赵六"_s, u"zl"_s)));
    QVERIFY(second.send(loginRequest(u"赵六"_s, u"zl"_s)));
    QCOMPARE(first.takeText(), u"教研组长用户登录_成功"_s);
    QCOMPARE(second.takeText(), u"教研组长用户登录_成功"_s);
    const QString stored = m_server->rows(u"select 密码 from 教师名单表 where 姓名='赵六'"_s).value(0).value(0);
    QVERIFY(stored.startsWith(u"$argon2"_s));
    TestClient third;
    QVERIFY(third.connectTo(m_server->port()));
    QVERIFY(logIn(third, u"赵六"_s, u"zl"_s));
}

// A row brought in with an empty password (an old import) cannot be entered with nothing typed.
void TestLogins::emptyPasswordNeverLogsIn()
{
    QVERIFY(m_server->exec(u"insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码) "
                           u"values('钱七','教研组长','语文组','无','2017A','王丽华','有','')"_s));
    TestClient client;
    QVERIFY(client.connectTo(m_server->port()));
    QVERIFY(client.send(loginRequest(u"钱七"_s, QString())));
    QCOMPARE(client.takeText(), LoginFailed);
}

QTEST_GUILESS_MAIN(TestLogins)
#include "tst_logins.moc"
