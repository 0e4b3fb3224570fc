/*
 * Runs the await-server script against a fresh run directory in four situations and checks its
 * exit code and what it prints. Each row gets its port differently: a server started at once, the
 * start program bringing one up later, nothing listening, or a listener the test opens itself. A
 * failing run must also point at the server's log folder.
 */
#include "systemrun.h"

#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

// scripts/await-server, which scripts/run uses so that the client starts only once the run
// directory's server listens.
class TestAwaitServer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void waits_data();
    void waits();
};

namespace {

struct Outcome
{
    int exitCode = -1;
    QString output;
};

Outcome awaitServer(const QString &runDirectory, quint16 port, int seconds)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(u"bash"_s, {QStringLiteral(TAVRELO_SCRIPTS "/await-server"), runDirectory, QString::number(port),
                             QString::number(seconds)});
    // The ten extra seconds let the script reach its own limit of `seconds` before this wait gives
    // up.
    script.waitForFinished((seconds + 10) * 1000);
    return {script.exitCode(), QString::fromUtf8(script.readAll())};
}

} // namespace

void TestAwaitServer::waits_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");

    QTest::newRow("the server listens") << u"server"_s << 0 << u"listens on port"_s;
    QTest::newRow("the start program brings it up later") << u"watchdog"_s << 0 << u"listens on port"_s;
    QTest::newRow("no server runs") << u"nothing"_s << 1 << u"did not start or has stopped"_s;
    QTest::newRow("another program has the port") << u"other"_s << 1 << u"taken by another program"_s;
}

void TestAwaitServer::waits()
{
    QFETCH(QString, situation);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    SystemRun run(situation == u"watchdog" ? SystemRun::Programs::ServerAndStart : SystemRun::Programs::ServerOnly);
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    // Declared outside the branches so that it keeps listening until the script has finished.
    QTcpServer other;
    quint16 port = 0;
    // Two seconds are enough where the port's state is already settled when the script starts.
    int seconds = 2;
    if (situation == u"server") {
        port = run.startServer();
    } else if (situation == u"watchdog") {
        port = freeLocalPort();
        QVERIFY(run.startWatchdog(port));
        seconds = 20; // the start program looks every three seconds
    } else if (situation == u"other") {
        QVERIFY(other.listen(QHostAddress::LocalHost));
        port = other.serverPort();
    } else {
        port = freeLocalPort();
    }
    QVERIFY(port != 0);

    // The run directory's root, where the script finds server/log/.
    const Outcome outcome = awaitServer(run.filePath(u"."_s), port, seconds);
    QCOMPARE(outcome.exitCode, exitCode);
    QVERIFY2(outcome.output.contains(said), qPrintable(outcome.output));
    if (exitCode != 0)
        QVERIFY2(outcome.output.contains(u"/server/log/"_s), qPrintable(outcome.output));
}

QTEST_GUILESS_MAIN(TestAwaitServer)
#include "tst_awaitserver.moc"
