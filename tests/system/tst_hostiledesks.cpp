#include "framing.h"
#include "hostiledesk.h"
#include "systemrequests.h"
#include "systemrun.h"
#include "testclient.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString User = u"张三"_s;
constexpr int AwardCount = 50000; // a reply of about 2.5 MB
constexpr int MessageTimeoutMs = 1500;
constexpr int UnsentTimeoutMs = 3000;
constexpr int GenerousMs = 60000;
constexpr qint64 MemoryBoundKib = 300 * 1024;
constexpr int LoginFloodMs = 8000;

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

    HostileDesk hostile;
    QVERIFY(hostile.connectTo(m_port, login));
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
    QCOMPARE(logLinesWith(expelled), expelledBefore + 1);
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
    const QByteArray largest = framing::frame(QByteArray(framing::ServerRequestLimit, 'x'));
    QTest::newRow("length only") << header(framing::ServerRequestLimit) << false;
    QTest::newRow("all but the last byte") << largest.chopped(1) << false;
    QTest::newRow("part of the length") << header(100).left(2) << false;
    QTest::newRow("a byte now and then") << header(100) << true;
}

void TestHostileDesks::unfinishedMessageCloses()
{
    QFETCH(QByteArray, start);
    QFETCH(bool, drip);
    const QString closed = u"一条消息"_s;
    const qsizetype closedBefore = logLinesWith(closed);
    TestClient good;
    QVERIFY(good.connectTo(m_port));
    HostileDesk staller;
    QVERIFY(staller.connectTo(m_port));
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
    QCOMPARE(logLinesWith(closed), closedBefore + 1);
    QVERIFY(m_run->serverRuns());
}

QTEST_GUILESS_MAIN(TestHostileDesks)
#include "tst_hostiledesks.moc"
