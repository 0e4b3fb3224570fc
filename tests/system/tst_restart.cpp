#include "systemrequests.h"
#include "systemrun.h"
#include "testclient.h"

#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

// The server killed outright while it works, and brought back by the start program.
class TestRestart final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedServerKeepsCommittedData();
};

namespace {

const QString User = u"张三"_s;
constexpr int UpMilliseconds = 20000; // the start program looks every three seconds

bool connectWhenUp(TestClient &client, quint16 port)
{
    return QTest::qWaitFor(
        [&client, port] {
            if (client.connectTo(port))
                return true;
            client.disconnect();
            QTest::qWait(200);
            return false;
        },
        UpMilliseconds);
}

QStringList numbered(const QString &stem, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(stem + QString::number(i));
    return names;
}

qsizetype loggedWrites(const SystemRun &run, const QString &text)
{
    return run.logLines().filter(text).size();
}

} // namespace

// Awards that a later read on the same connection has shown, or that the log records as written,
// are committed: after SIGKILL and the restart they are all there, once each. Of the awards
// still in flight at the kill, a leading part may have been written, each once, none out of order.
void TestRestart::killedServerKeepsCommittedData()
{
    SystemRun run(SystemRun::Programs::ServerAndStart);
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QVERIFY(run.addStaff(User, u"zs"_s));
    const quint16 port = freeLocalPort();
    QVERIFY(port != 0);
    QVERIFY(run.startWatchdog(port));

    TestClient client;
    QVERIFY2(connectWhenUp(client, port), "the start program brought up no server");
    const QList<qint64> first = run.serverProcessIds();
    QCOMPARE(first.size(), 1);
    QCOMPARE(client.ask(sysreq::login(User, u"zs"_s)), sysreq::loginSuccess());
    const QStringList acknowledged = numbered(u"已确认"_s, 20);
    for (const QString &name : acknowledged)
        QVERIFY(client.send(sysreq::insertAward(User, name)));
    QCOMPARE(sysreq::awardNames(client.ask(sysreq::readAwards())), acknowledged);

    const QStringList inFlight = numbered(u"未确认"_s, 200);
    for (const QString &name : inFlight)
        QVERIFY(client.send(sysreq::insertAward(User, name)));
    // The kill lands once the server has logged the first of them as written.
    QVERIFY(QTest::qWaitFor([&run] { return loggedWrites(run, u"未确认"_s) > 0; }, 10000));
    QCOMPARE(::kill(static_cast<pid_t>(first.first()), SIGKILL), 0);
    QTRY_VERIFY(!run.serverProcessIds().contains(first.first()));

    TestClient after;
    QVERIFY2(connectWhenUp(after, port), "the start program did not restart the server");
    const QList<qint64> second = run.serverProcessIds();
    QCOMPARE(second.size(), 1);
    QVERIFY(second.first() != first.first());
    QCOMPARE(after.ask(sysreq::login(User, u"zs"_s)), sysreq::loginSuccess());
    const QStringList names = sysreq::awardNames(after.ask(sysreq::readAwards()));
    const std::optional<QStringList> survivors = sysreq::writtenInFlight(names, acknowledged, inFlight);
    QVERIFY2(survivors, qPrintable(names.join(u' ')));
    const QStringList &written = *survivors;
    // A write the log records as done was committed before the log line was written.
    QVERIFY(written.size() >= loggedWrites(run, u"未确认"_s));
    QCOMPARE(run.rows(u"pragma integrity_check"_s), QList<QStringList>{{u"ok"_s}});
    qInfo("%lld of %lld awards in flight were written before the kill", qint64(written.size()),
          qint64(inFlight.size()));
}

QTEST_GUILESS_MAIN(TestRestart)
#include "tst_restart.moc"
