#include "sqlitefile.h"
#include "systemrequests.h"
#include "systemrun.h"
#include "testclient.h"

#include "gbk.h"
#include "protocol.h"
#include "tls.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Another build of the server program, named by TAVRELO_SERVER_PROGRAM (the Windows server.exe
// under Wine, through tests/windows/wine-program), against the Linux test client: it answers one
// conversation exactly as this build's server does, and keeps the school's files as the system
// describes them.
class TestWindowsServer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void answersAsThisBuildsServer();
    void keepsDailyCopyAndGbkLog();
    void printsTheFingerprintItShows();
};

namespace {

const QString User = u"张三"_s;
const QString Password = u"zs"_s;
const QString Award = u"优秀班主任"_s;
const char *const ProgramVariable = "TAVRELO_SERVER_PROGRAM";

// A run directory with this build's server, whatever the environment names.
std::unique_ptr<SystemRun> thisBuildsRun()
{
    const QByteArray other = qgetenv(ProgramVariable);
    qunsetenv(ProgramVariable);
    auto run = std::make_unique<SystemRun>();
    qputenv(ProgramVariable, other);
    return run;
}

// Greeting, refusals, a login, a write and the reads that show it; every reply in order.
QStringList converse(SystemRun &run)
{
    if (!run.setupError().isEmpty() || !run.addStaff(User, Password))
        return {u"setup failed: "_s + run.setupError()};
    const quint16 port = run.startServer();
    TestClient client;
    if (port == 0 || !client.connectTo(port))
        return {u"no connection: "_s + run.setupError()};
    QStringList replies{client.greeting()};
    replies << client.ask(sysreq::insertAward(User, Award)); // before the login: refused
    replies << client.ask(sysreq::login(User, u"wrong"_s));
    replies << client.ask(sysreq::login(User, Password));
    replies << client.ask(sysreq::workCategories());
    client.send(sysreq::insertAward(User, Award));
    replies << client.ask(sysreq::readAwards());
    replies << client.ask(sysreq::insertAward(u"李四"_s, Award)); // for someone else: refused
    replies << client.ask(sysreq::nameList());
    return replies;
}

} // namespace

void TestWindowsServer::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet(ProgramVariable), "TAVRELO_SERVER_PROGRAM names the other server program");
}

void TestWindowsServer::answersAsThisBuildsServer()
{
    const QStringList expected = converse(*thisBuildsRun());
    QVERIFY2(expected.size() > 2, qPrintable(expected.join(u'\n')));
    QVERIFY(expected.at(1).startsWith(proto::reply::Refused));
    QCOMPARE(expected.at(3), sysreq::loginSuccess());
    QCOMPARE(sysreq::awardNames(expected.at(5)), QStringList{Award});

    SystemRun other;
    const QStringList replies = converse(other);
    QVERIFY2(replies.size() == expected.size(), qPrintable(replies.join(u'\n')));
    for (int i = 0; i < replies.size(); ++i)
        QCOMPARE(replies.at(i), expected.at(i));
}

// The day's copy at the first connection, and the month's log: GBK, every line ended by CR LF.
void TestWindowsServer::keepsDailyCopyAndGbkLog()
{
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QVERIFY(run.addStaff(User, Password));
    const quint16 port = run.startServer();
    QVERIFY2(port != 0, qPrintable(run.setupError()));
    TestClient client;
    QVERIFY(client.connectTo(port));
    QCOMPARE(client.ask(sysreq::login(User, Password)), sysreq::loginSuccess());
    client.send(sysreq::insertAward(User, Award));
    QCOMPARE(sysreq::awardNames(client.ask(sysreq::readAwards())), QStringList{Award});

    const QDir copies(run.filePath(u"server/DB_BAK"_s));
    const QStringList copyNames = copies.entryList({u"*.mdb"_s}, QDir::Files);
    QCOMPARE(copyNames.size(), 1);
    const auto staff = sqlitefile::select(copies.filePath(copyNames.constFirst()), u"select 姓名 from 教师名单表"_s);
    QVERIFY(staff && staff->contains(QStringList{User}));

    const QDir logs(run.filePath(u"server/log"_s));
    const QStringList logNames = logs.entryList({u"*.log"_s}, QDir::Files);
    QCOMPARE(logNames.size(), 1);
    QFile log(logs.filePath(logNames.constFirst()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    const std::optional<QString> text = gbk::decode(bytes);
    QVERIFY2(text.has_value(), "the log is not GBK");
    QVERIFY2(text->contains(User) && text->contains(Award), qPrintable(*text));
}

// --fingerprint prints the fingerprint of the certificate the server shows over TLS 1.3.
void TestWindowsServer::printsTheFingerprintItShows()
{
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    const quint16 port = run.startServer();
    QVERIFY2(port != 0, qPrintable(run.setupError()));
    TestClient client;
    QVERIFY(client.connectTo(port));
    QVERIFY(!client.serverFingerprint().isEmpty());

    QProcess printer;
    printer.start(run.filePath(u"bin/server"_s), {u"--fingerprint"_s});
    QVERIFY(printer.waitForFinished(60000));
    QCOMPARE(printer.exitCode(), 0);
    QCOMPARE(tls::normalizedFingerprint(QString::fromUtf8(printer.readAllStandardOutput()).trimmed()),
             tls::normalizedFingerprint(client.serverFingerprint()));
}

QTEST_GUILESS_MAIN(TestWindowsServer)
#include "tst_windowsserver.moc"
