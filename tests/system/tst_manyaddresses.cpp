#include "framing.h"
#include "gbk.h"
#include "hostiledesk.h"
#include "refusallog.h"
#include "settingsdocument.h"
#include "systemrequests.h"
#include "systemrun.h"
#include "testclient.h"
#include "tlstesting.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString User = u"张三"_s;
constexpr int GenerousMs = 60000;
constexpr qint64 MemoryBoundKib = 300 * 1024;

// One machine on loopback may use any address of 127/8: Linux routes all of it to lo.
QHostAddress computer(int number)
{
    return QHostAddress(u"127.0.%1.%2"_s.arg(number / 250).arg(2 + number % 250));
}

} // namespace

// One machine that speaks from many addresses: the server's caps and budgets still hold it, and a
// desk on another computer goes on being served.
class TestManyAddresses final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void awaitingDeskOutlastsFlood_data();
    void awaitingDeskOutlastsFlood();
    void largeRepliesShareOneBudget_data();
    void largeRepliesShareOneBudget();
    void expulsionLinesAreFew_data();
    void expulsionLinesAreFew();
};

void TestManyAddresses::awaitingDeskOutlastsFlood_data()
{
    QTest::addColumn<int>("computers");
    QTest::addColumn<int>("each");  // idle connections, no login
    QTest::addColumn<int>("total"); // the server's cap on all connections
    QTest::newRow("10 addresses of 30, cap 200") << 10 << 30 << 200;
    QTest::newRow("40 addresses of 8, cap 200") << 40 << 8 << 200;
}

// A teacher idle on the login page, connected before a flood of idle connections from many
// addresses fills the server's cap, keeps the connection and logs in; a desk that comes after the
// flood gets in and stays.
void TestManyAddresses::awaitingDeskOutlastsFlood()
{
    QFETCH(int, computers);
    QFETCH(int, each);
    QFETCH(int, total);
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QVERIFY(run.addStaff(User, u"zs"_s));
    QVERIFY(
        writeSetting(run.filePath(u"server/server_setup.ini"_s), u"@1/连接/连接总数上限"_s, QString::number(total)));
    const quint16 port = run.startServer();
    QVERIFY(port != 0);
    TestClient waiting; // greeted, no login yet
    QVERIFY(waiting.connectTo(port));

    std::vector<std::unique_ptr<QSslSocket>> flood;
    for (int i = 0; i < computers * each; ++i) {
        flood.push_back(std::make_unique<QSslSocket>());
        tlstesting::connect(*flood.back(), port, 5000, computer(i / each)); // past the cap it may be closed
    }
    QTest::qWait(500);
    TestClient late;
    QVERIFY(late.connectTo(port));
    QTest::qWait(500);
    QCOMPARE(waiting.ask(sysreq::login(User, u"zs"_s)), sysreq::loginSuccess());
    QCOMPARE(late.ask(sysreq::nameList()), User + u"##"_s);
}

void TestManyAddresses::largeRepliesShareOneBudget_data()
{
    QTest::addColumn<int>("computers");
    QTest::addColumn<int>("each"); // connections, each logged in and asking for the award table once
    QTest::newRow("24 addresses of 2") << 24 << 2;
    QTest::newRow("48 addresses of 1") << 48 << 1;
}

// Connections from many addresses each ask for the whole award table (about 9.6 MB) and read
// nothing: the server holds no more than its one budget for all replies, whatever the number of
// addresses, and a desk on another computer is answered all along.
void TestManyAddresses::largeRepliesShareOneBudget()
{
    QFETCH(int, computers);
    QFETCH(int, each);
    constexpr int Awards = 146000; // an award table of about 9.6 MB
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QVERIFY(run.addStaff(User, u"zs"_s));
    QStringList names;
    names.reserve(Awards);
    for (int i = 0; i < Awards; ++i)
        names.append(u"奖励%1"_s.arg(i));
    QVERIFY(run.addAwards(User, names));
    run.setServerEnvironment(u"TAVRELO_UNSENT_TIMEOUT_MS"_s, QString::number(GenerousMs));
    const quint16 port = run.startServer();
    QVERIFY(port != 0);
    TestClient good;
    QVERIFY(good.connectTo(port));
    const qint64 residentBefore = run.serverResidentKib();

    std::vector<std::unique_ptr<HostileDesk>> readers;
    for (int i = 0; i < computers * each; ++i) {
        readers.push_back(std::make_unique<HostileDesk>());
        QVERIFY(readers.back()->connectTo(port, sysreq::login(User, u"zs"_s), computer(i / each)));
    }
    const QByteArray read = framing::frame(gbk::encode(sysreq::readAwards()));
    for (const auto &reader : readers)
        reader->writeRaw(read);
    qint64 residentPeak = 0;
    int answered = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 15000) {
        QCOMPARE(good.ask(sysreq::nameList(), GenerousMs), User + u"##"_s);
        residentPeak = std::max(residentPeak, run.serverResidentKib());
        ++answered;
    }
    qInfo("%d answers to the other desk; server resident before %lld KiB, at most %lld KiB", answered,
          static_cast<long long>(residentBefore), static_cast<long long>(residentPeak));
    if (SystemRun::measuresMemory())
        QVERIFY2(residentPeak < MemoryBoundKib, qPrintable(u"resident %1 KiB"_s.arg(residentPeak)));
}

void TestManyAddresses::expulsionLinesAreFew_data()
{
    QTest::addColumn<int>("computers");
    QTest::addColumn<int>("each"); // connections that each leave a message unfinished
    QTest::addColumn<int>("logged");
    QTest::newRow("20 from one computer") << 1 << 20 << RefusalLog::LinesPerComputer;
    QTest::newRow("8 from each of 10 computers") << 10 << 8 << RefusalLog::LinesInAll;
}

// Anyone can get connections closed for being stuck, as many as they like: the log takes a few of
// those lines a minute, per computer and in all, like refusals.
void TestManyAddresses::expulsionLinesAreFew()
{
    QFETCH(int, computers);
    QFETCH(int, each);
    QFETCH(int, logged);
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    run.setServerEnvironment(u"TAVRELO_MESSAGE_TIMEOUT_MS"_s, u"1000"_s);
    const quint16 port = run.startServer();
    QVERIFY(port != 0);
    std::vector<std::unique_ptr<HostileDesk>> stallers;
    for (int i = 0; i < computers * each; ++i) {
        stallers.push_back(std::make_unique<HostileDesk>());
        QVERIFY(stallers.back()->connectTo(port, {}, computer(i / each)));
        stallers.back()->writeRaw(QByteArray::fromHex("00000064") + "x");
    }
    for (const auto &staller : stallers)
        QTRY_VERIFY_WITH_TIMEOUT(!staller->isConnected(), GenerousMs);
    const auto expulsions = [&run] {
        const QStringList lines = run.logLines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const QString &line) { return line.contains(u"断开连接："_s); });
    };
    QTRY_COMPARE(expulsions(), logged);
    QTest::qWait(1000);
    QCOMPARE(expulsions(), logged);
}

QTEST_GUILESS_MAIN(TestManyAddresses)
#include "tst_manyaddresses.moc"
