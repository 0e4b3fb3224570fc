#include "testclient.h"
#include "testserver.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestServerCore final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void greetsAndServes();
};

void TestServerCore::greetsAndServes()
{
    TestServer server;
    server.setNow(QDateTime(QDate(2017, 9, 1), QTime(8, 5, 3)));
    QVERIFY(server.start());
    TestClient client;
    QVERIFY(client.connectTo(server.port()));
    QCOMPARE(client.greeting(), u"服务器端的年度2017A"_s);
    QVERIFY(client.ask(u"读工作类别@@工作类别表@@@@@@select * from 工作类别表"_s).startsWith(u"校长AA"_s));
}

QTEST_GUILESS_MAIN(TestServerCore)
#include "tst_servercore.moc"
