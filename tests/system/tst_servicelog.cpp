/*
 * Starts the server twice, once with JOURNAL_STREAM carrying a value and once with it empty, lets
 * one staff member log in and store one award, then stops the server and compares the operations
 * log with what the server printed.
 */
#include "systemrequests.h"
#include "systemrun.h"
#include "testclient.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Under systemd, which names its journal in JOURNAL_STREAM, the operations log also goes to
// standard output in UTF-8; the monthly GBK files are written as always.
class TestServiceLog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void logLinesOnStandardOutput_data();
    void logLinesOnStandardOutput();
};

void TestServiceLog::logLinesOnStandardOutput_data()
{
    QTest::addColumn<QString>("journalStream");
    QTest::addColumn<bool>("echoed");
    QTest::newRow("run by systemd") << u"8:4242"_s << true;
    QTest::newRow("run from a shell") << QString() << false;
}

void TestServiceLog::logLinesOnStandardOutput()
{
    QFETCH(QString, journalStream);
    QFETCH(bool, echoed);
    const QString user = u"张三"_s;
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QVERIFY(run.addStaff(user, u"zs"_s));
    run.setServerEnvironment(u"JOURNAL_STREAM"_s, journalStream);
    const quint16 port = run.startServer();
    QVERIFY(port != 0);
    TestClient client;
    QVERIFY(client.connectTo(port));
    QCOMPARE(client.ask(sysreq::login(user, u"zs"_s)), sysreq::loginSuccess());
    QVERIFY(client.send(sysreq::insertAward(user, u"优秀班主任"_s)));
    QCOMPARE(sysreq::awardNames(client.ask(sysreq::readAwards())), QStringList{u"优秀班主任"_s});
    QVERIFY(run.stopServer());

    const QStringList logged = run.logLines();
    // Each marker must appear exactly once (one start, the one stored award, one exit), so the log
    // covers the whole run with no line written twice.
    QCOMPARE(logged.filter(u"◆服务器启动"_s).size(), 1);
    QCOMPARE(logged.filter(u"优秀班主任"_s).size(), 1);
    QCOMPARE(logged.filter(u"◆服务器退出"_s).size(), 1);
    // Split into whole lines, so each log line must match a printed line exactly; in the row where
    // echoed is false, no log line may appear at all.
    const QStringList printed = QString::fromUtf8(run.serverOutput()).split(u'\n');
    for (const QString &line : logged)
        QVERIFY2(printed.contains(line) == echoed, qPrintable(line));
}

QTEST_GUILESS_MAIN(TestServiceLog)
#include "tst_servicelog.moc"
