#include "framing.h"
#include "gbk.h"
#include "hostiledesk.h"
#include "settingsdocument.h"
#include "systemrequests.h"
#include "systemrun.h"
#include "testclient.h"
#include "tlstesting.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString User = u"张三"_s;
constexpr int AwardCount = 50000; // a reply of about 2.5 MB
constexpr int MessageTimeoutMs = 1500;
constexpr int UnsentTimeoutMs = 3000;
constexpr int GenerousMs = 60000;
constexpr qint64 MemoryBoundKib = 300 * 1024;
constexpr int LoginFloodMs = 8000;
constexpr int ConnectionsPerComputer = 32; // the desks' cap
constexpr int ReadsPerConnection = 10;
constexpr int OtherDeskAsksMs = 10000;
// What the server may keep of a burst once the attackers are gone.
constexpr qint64 KeptAfterKib = 50 * 1024;

// The other computers of these tests, all on loopback.
QHostAddress computer(int number)
{
    return QHostAddress(u"127.0.0.%1"_s.arg(number));
}

// The CPU time the process used so far, in clock ticks; -1 when it is gone.
qint64 cpuTicks(qint64 processId)
{
    QFile stat(u"/proc/%1/stat"_s.arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // After the name in parentheses: state is field 3, utime and stime fields 14 and 15.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

// The soft limit on open files of a running process, from /proc; -1 when unknown.
qint64 openFileLimit(qint64 processId)
{
    QFile limits(u"/proc/%1/limits"_s.arg(processId));
    if (!limits.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(limits.readAll());
    const QRegularExpressionMatch match = QRegularExpression(u"Max open files\\s+(\\d+)"_s).match(text);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

QByteArray header(quint32 length)
{
    QByteArray bytes(4, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(length >> (24 - 8 * i));
    return bytes;
}

} // namespace

// Desks that flood the real server program or stall in a message are held back and then closed;
// a well-behaved desk is answered all along and the server's memory stays bounded.
class TestHostileDesks final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void floodingDeskIsHeldBack_data();
    void floodingDeskIsHeldBack();
    void deskAwaitingPasswordCheckIsHeldBack();
    void unfinishedMessageCloses_data();
    void unfinishedMessageCloses();
    void oneComputerManyConnections();
    void unfinishedMessagesLetGo();
    void fileLimitRaised();
    void descriptorsRunOut_data();
    void descriptorsRunOut();
    void cleanupTestCase();

private:
    qsizetype logLinesWith(const QString &text) const;

    std::unique_ptr<SystemRun> m_run;
    quint16 m_port = 0;
};

void TestHostileDesks::initTestCase()
{
    m_run = std::make_unique<SystemRun>();
    QVERIFY2(m_run->setupError().isEmpty(), qPrintable(m_run->setupError()));
    QVERIFY(m_run->addStaff(User, u"zs"_s));
    QStringList names;
    names.reserve(AwardCount);
    for (int i = 0; i < AwardCount; ++i)
        names.append(u"奖励%1"_s.arg(i));
    QVERIFY(m_run->addAwards(User, names));
    m_run->setServerEnvironment(u"TAVRELO_MESSAGE_TIMEOUT_MS"_s, QString::number(MessageTimeoutMs));
    m_run->setServerEnvironment(u"TAVRELO_UNSENT_TIMEOUT_MS"_s, QString::number(UnsentTimeoutMs));
    m_port = m_run->startServer();
    QVERIFY2(m_port != 0, qPrintable(m_run->setupError()));
}

void TestHostileDesks::cleanupTestCase()
{
    m_run.reset();
}

qsizetype TestHostileDesks::logLinesWith(const QString &text) const
{
    const QStringList lines = m_run->logLines();
    return std::count_if(lines.begin(), lines.end(), [&text](const QString &line) { return line.contains(text); });
}

void TestHostileDesks::floodingDeskIsHeldBack_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("request");
    QTest::newRow("large award reads, logged in") << sysreq::login(User, u"zs"_s) << sysreq::readAwards();
    QTest::newRow("small reads, no login") << QString() << sysreq::workCategories();
}

void TestHostileDesks::floodingDeskIsHeldBack()
{
    QFETCH(QString, login);
    QFETCH(QString, request);
    const QString expelled = u"未取走的回复"_s;
    const qsizetype expelledBefore = logLinesWith(expelled);
    TestClient good;
    QVERIFY(good.connectTo(m_port));
    const qint64 residentBefore = m_run->serverResidentKib();

    HostileDesk hostile; // on a computer of its own: a computer's replies are held back together
    QVERIFY(hostile.connectTo(m_port, login, computer(2)));
    hostile.flood(request);
    int answered = 0;
    qint64 longestStall = 0;
    qint64 slowestAnswer = 0;
    QElapsedTimer clock;
    clock.start();
    while (hostile.isConnected() && clock.elapsed() < GenerousMs) {
        longestStall = std::max(longestStall, hostile.millisecondsSinceProgress());
        QElapsedTimer asked;
        asked.start();
        QCOMPARE(good.ask(sysreq::nameList(), GenerousMs), User + u"##"_s);
        slowestAnswer = std::max(slowestAnswer, asked.elapsed());
        ++answered;
    }
    const qint64 peak = m_run->serverPeakResidentKib();
    qInfo("%d answers to the other desk, slowest %lld ms; flooding desk sent %lld requests, held back up to %lld ms; "
          "server peak %lld KiB",
          answered, static_cast<long long>(slowestAnswer), static_cast<long long>(hostile.requestsTaken()),
          static_cast<long long>(longestStall), static_cast<long long>(peak));
    QVERIFY2(!hostile.isConnected(), "the flooding desk was never closed");
    QVERIFY2(longestStall >= UnsentTimeoutMs / 2, "the server kept reading the flooding desk");
    // Logged by the worker, once it comes to it, within the computer's share of refusal lines.
    QTRY_COMPARE_WITH_TIMEOUT(logLinesWith(expelled), expelledBefore + 1, GenerousMs);
    QVERIFY(peak > 0);
    if (SystemRun::measuresMemory()) {
        QVERIFY2(peak < MemoryBoundKib, qPrintable(u"peak %1 KiB"_s.arg(peak)));
        // What the desk made the server hold goes when it is gone.
        QTRY_VERIFY_WITH_TIMEOUT(m_run->serverResidentKib() < residentBefore + 32 * 1024, GenerousMs);
    }
    QCOMPARE(good.ask(sysreq::nameList()), User + u"##"_s);
}

// Every login waits for its password check off the worker; what the desk sends meanwhile is held
// for it and must still count against its queued requests, or it is read without end.
void TestHostileDesks::deskAwaitingPasswordCheckIsHeldBack()
{
    TestClient good;
    QVERIFY(good.connectTo(m_port));
    HostileDesk hostile;
    QVERIFY(hostile.connectTo(m_port));
    hostile.flood(sysreq::login(User, u"zs"_s) + u"@@"_s + QString(900 * 1000, u'x'));
    QElapsedTimer clock;
    clock.start();
    while (hostile.isConnected() && clock.elapsed() < LoginFloodMs)
        QCOMPARE(good.ask(sysreq::nameList(), GenerousMs), User + u"##"_s);
    const qint64 peak = m_run->serverPeakResidentKib();
    qInfo("flooding desk sent %lld logins; server peak %lld KiB", static_cast<long long>(hostile.requestsTaken()),
          static_cast<long long>(peak));
    QVERIFY(peak > 0);
    if (SystemRun::measuresMemory())
        QVERIFY2(peak < MemoryBoundKib, qPrintable(u"peak %1 KiB"_s.arg(peak)));
}

void TestHostileDesks::unfinishedMessageCloses_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("drip");
    // Each from a computer of its own: the lines of one computer's closed connections are few a minute.
    QTest::addColumn<int>("from");
    const QByteArray largest = framing::frame(QByteArray(framing::ServerRequestLimit, 'x'));
    QTest::newRow("length only") << header(framing::ServerRequestLimit) << false << 40;
    QTest::newRow("all but the last byte") << largest.chopped(1) << false << 41;
    QTest::newRow("part of the length") << header(100).left(2) << false << 42;
    QTest::newRow("a byte now and then") << header(100) << true << 43;
}

void TestHostileDesks::unfinishedMessageCloses()
{
    QFETCH(QByteArray, start);
    QFETCH(bool, drip);
    QFETCH(int, from);
    const QString closed = u"一条消息"_s;
    const qsizetype closedBefore = logLinesWith(closed);
    TestClient good;
    QVERIFY(good.connectTo(m_port));
    HostileDesk staller;
    QVERIFY(staller.connectTo(m_port, {}, computer(from)));
    staller.writeRaw(start);
    QElapsedTimer clock;
    clock.start();
    while (staller.isConnected() && clock.elapsed() < GenerousMs) {
        QCOMPARE(good.ask(sysreq::nameList()), User + u"##"_s);
        if (drip)
            staller.writeRaw("x"); // never enough to finish within the time
        QTest::qWait(MessageTimeoutMs / 5);
    }
    QVERIFY2(!staller.isConnected(), "the unfinished message was waited for without end");
    QTRY_COMPARE(logLinesWith(closed), closedBefore + 1);
    QVERIFY(m_run->serverRuns());
}

// One computer holding as many connections as it may, each asking for the whole award table
// over and over and reading nothing: no more replies are built for it than its budget holds, so
// a desk on another computer is answered all along, the server's memory stays bounded, and it is
// handed back once the attackers leave.
void TestHostileDesks::oneComputerManyConnections()
{
    TestClient good;
    QVERIFY(good.connectTo(m_port));
    const qint64 residentBefore = m_run->serverResidentKib();
    std::vector<std::unique_ptr<HostileDesk>> hostile;
    for (int i = 0; i < ConnectionsPerComputer; ++i) {
        hostile.push_back(std::make_unique<HostileDesk>());
        QVERIFY(hostile.back()->connectTo(m_port, sysreq::login(User, u"zs"_s), computer(3)));
    }
    const QByteArray reads = framing::frame(gbk::encode(sysreq::readAwards())).repeated(ReadsPerConnection);
    for (const auto &desk : hostile)
        desk->writeRaw(reads);
    qint64 residentPeak = 0;
    int answered = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < OtherDeskAsksMs) {
        QCOMPARE(good.ask(sysreq::nameList(), GenerousMs), User + u"##"_s);
        residentPeak = std::max(residentPeak, m_run->serverResidentKib());
        ++answered;
    }
    qInfo("%d answers to the other desk; server resident before %lld KiB, at most %lld KiB", answered,
          static_cast<long long>(residentBefore), static_cast<long long>(residentPeak));
    hostile.clear();
    if (SystemRun::measuresMemory()) {
        QVERIFY2(residentPeak < MemoryBoundKib, qPrintable(u"resident %1 KiB"_s.arg(residentPeak)));
        QTRY_VERIFY_WITH_TIMEOUT(m_run->serverResidentKib() < residentBefore + KeptAfterKib, GenerousMs);
    }
    QCOMPARE(good.ask(sysreq::nameList()), User + u"##"_s);
}

// Many computers each holding nearly the largest message unfinished, for as long as a message may
// take: together they hold no more than the server's room for unfinished messages, and the memory
// goes back once they are gone.
void TestHostileDesks::unfinishedMessagesLetGo()
{
    constexpr int Computers = 10;
    constexpr int PerComputer = 30;
    SystemRun run; // the full time for a message, so all of them are held at once
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QVERIFY(run.addStaff(User, u"zs"_s));
    const quint16 port = run.startServer();
    QVERIFY(port != 0);
    TestClient good;
    QVERIFY(good.connectTo(port));
    const qint64 residentBefore = run.serverResidentKib();
    std::vector<std::unique_ptr<HostileDesk>> stallers;
    for (int i = 0; i < Computers * PerComputer; ++i) {
        stallers.push_back(std::make_unique<HostileDesk>());
        QVERIFY(stallers.back()->connectTo(port, {}, computer(10 + i / PerComputer)));
    }
    const QByteArray almost = framing::frame(QByteArray(framing::ServerRequestLimit, 'x')).chopped(1);
    for (const auto &staller : stallers)
        staller->writeRaw(almost);
    qint64 residentPeak = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < OtherDeskAsksMs) {
        residentPeak = std::max(residentPeak, run.serverResidentKib());
        QCOMPARE(good.ask(sysreq::nameList(), GenerousMs), User + u"##"_s);
    }
    stallers.clear();
    qInfo("server resident before %lld KiB, at most %lld KiB", static_cast<long long>(residentBefore),
          static_cast<long long>(residentPeak));
    if (SystemRun::measuresMemory()) {
        QVERIFY2(residentPeak < residentBefore + 150 * 1024, qPrintable(u"resident %1 KiB"_s.arg(residentPeak)));
        QTRY_VERIFY_WITH_TIMEOUT(run.serverResidentKib() < residentBefore + KeptAfterKib, 2 * GenerousMs);
    }
    QCOMPARE(good.ask(sysreq::nameList()), User + u"##"_s);
}

// A service's soft limit on open files is often far below its hard one.
void TestHostileDesks::fileLimitRaised()
{
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    run.setServerFileLimit(256, 512);
    QVERIFY(run.startServer() != 0);
    QCOMPARE(openFileLimit(run.serverProcessId()), 512);
}

void TestHostileDesks::descriptorsRunOut_data()
{
    QTest::addColumn<QString>("total"); // the setting: empty derives it from the limit
    QTest::addColumn<int>("freed");     // idle connections that leave before the desk comes
    QTest::newRow("cap from the limit: idle connections make room") << QString() << 0;
    QTest::newRow("cap above the limit: accepting waits for a descriptor") << u"1000"_s << 10;
}

// Idle connections from several computers, more than the server has descriptors for: it never
// spins on an accept that fails, and a desk gets in.
void TestHostileDesks::descriptorsRunOut()
{
    QFETCH(QString, total);
    QFETCH(int, freed);
    // A cap above the limit lets the server run out of descriptors, and the sanitizer's own
    // memory checks with it.
    if (!total.isEmpty() && SystemRun::sanitized())
        QSKIP("the sanitizer's memory checks need descriptors the server has run out of");
    constexpr int Limit = 64;
    constexpr int Idle = 60;
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QVERIFY(run.addStaff(User, u"zs"_s));
    QVERIFY(writeSetting(run.filePath(u"server/server_setup.ini"_s), u"@1/连接/连接总数上限"_s, total));
    run.setServerFileLimit(Limit, Limit);
    const quint16 port = run.startServer();
    QVERIFY(port != 0);
    std::vector<std::unique_ptr<QSslSocket>> idle;
    for (int i = 0; i < Idle; ++i) {
        idle.push_back(std::make_unique<QSslSocket>());
        // One the server could not take yet must not come in after the desk.
        if (!tlstesting::connect(*idle.back(), port, 2000, computer(20 + i / 20)))
            idle.back()->abort();
    }
    const qint64 ticksBefore = cpuTicks(run.serverProcessId());
    QTest::qWait(2000);
    const qint64 ticks = cpuTicks(run.serverProcessId()) - ticksBefore;
    qInfo("%lld CPU ticks of the server in 2 s", static_cast<long long>(ticks));
    QVERIFY2(ticks >= 0 && ticks < sysconf(_SC_CLK_TCK), qPrintable(u"%1 ticks in 2 s"_s.arg(ticks)));
    for (int i = 0; i < freed; ++i)
        idle[i]->abort();
    TestClient desk;
    bool admitted = false;
    QTRY_VERIFY_WITH_TIMEOUT(admitted || (admitted = desk.connectTo(port)), 20000);
    QCOMPARE(desk.ask(sysreq::nameList()), User + u"##"_s);
    QVERIFY(run.serverRuns());
}

QTEST_GUILESS_MAIN(TestHostileDesks)
#include "tst_hostiledesks.moc"
