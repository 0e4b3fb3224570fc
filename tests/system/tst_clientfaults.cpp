#include "framing.h"
#include "gbk.h"
#include "systemrequests.h"
#include "systemrun.h"
#include "testclient.h"
#include "tlstesting.h"

#include <QSslSocket>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString User = u"张三"_s;
constexpr int LargeAwardCount = 100000;
constexpr int ReplyTimeout = 30000;

// How the client that asked for the large reply treats it.
enum class Leaving
{
    ClosesAtOnce,
    ResetsWhileItArrives,
    StaysButNeverReads
};

// A connection that speaks the framing by hand inside TLS, so it can stop anywhere in a frame.
class RawPeer
{
public:
    bool connectTo(quint16 port)
    {
        return tlstesting::connect(m_socket, port) && takeMessage(); // the greeting
    }
    void write(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }
    // Waits for the next whole message; false when none comes.
    bool takeMessage(QString *text = nullptr)
    {
        const bool arrived = QTest::qWaitFor(
            [this] {
                if (m_socket.bytesAvailable() > 0)
                    m_parser.feed(m_socket.readAll(), m_pending);
                return !m_pending.isEmpty();
            },
            ReplyTimeout);
        if (!arrived)
            return false;
        if (text)
            *text = gbk::decodeLenient(m_pending.takeFirst());
        else
            m_pending.removeFirst();
        return true;
    }
    bool receivesAnyByte() { return m_socket.bytesAvailable() > 0 || m_socket.waitForReadyRead(ReplyTimeout); }
    void close() { m_socket.disconnectFromHost(); } // the request sent is still delivered
    void abort() { m_socket.abort(); }              // unread reply bytes make this a reset

private:
    QSslSocket m_socket;
    framing::FrameParser m_parser{framing::ClientReplyLimit};
    QList<QByteArray> m_pending;
};

} // namespace

Q_DECLARE_METATYPE(Leaving)

// Clients that abandon a large reply or stall in the middle of a message hold up nobody else.
// One server serves all cases; it must still be there, and serving, after each.
class TestClientFaults final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void abandonedLargeReply_data();
    void abandonedLargeReply();
    void stallsInHalfFrame_data();
    void stallsInHalfFrame();
    void cleanupTestCase();

private:
    std::unique_ptr<SystemRun> m_run;
    quint16 m_port = 0;
};

void TestClientFaults::initTestCase()
{
    m_run = std::make_unique<SystemRun>();
    QVERIFY2(m_run->setupError().isEmpty(), qPrintable(m_run->setupError()));
    QVERIFY(m_run->addStaff(User, u"zs"_s));
    QStringList names;
    names.reserve(LargeAwardCount);
    for (int i = 0; i < LargeAwardCount; ++i)
        names.append(u"奖励%1"_s.arg(i));
    QVERIFY(m_run->addAwards(User, names));
    m_port = m_run->startServer();
    QVERIFY2(m_port != 0, qPrintable(m_run->setupError()));
}

void TestClientFaults::cleanupTestCase()
{
    m_run.reset();
}

void TestClientFaults::abandonedLargeReply_data()
{
    QTest::addColumn<Leaving>("leaving");
    QTest::newRow("closes right after asking") << Leaving::ClosesAtOnce;
    QTest::newRow("resets while the reply arrives") << Leaving::ResetsWhileItArrives;
    QTest::newRow("stays but never reads") << Leaving::StaysButNeverReads;
}

void TestClientFaults::abandonedLargeReply()
{
    QFETCH(Leaving, leaving);
    TestClient other;
    QVERIFY(other.connectTo(m_port));
    QCOMPARE(other.ask(sysreq::login(User, u"zs"_s)), sysreq::loginSuccess());

    RawPeer asker;
    QVERIFY(asker.connectTo(m_port));
    asker.write(framing::frame(gbk::encode(sysreq::login(User, u"zs"_s))));
    QString loginReply;
    QVERIFY(asker.takeMessage(&loginReply));
    QCOMPARE(loginReply, sysreq::loginSuccess());
    asker.write(framing::frame(gbk::encode(sysreq::readAwards())));
    if (leaving == Leaving::ClosesAtOnce) {
        asker.close();
    } else if (leaving == Leaving::ResetsWhileItArrives) {
        QVERIFY(asker.receivesAnyByte());
        asker.abort();
    }

    QCOMPARE(other.ask(sysreq::nameList(), ReplyTimeout), User + u"##"_s);
    const QStringList names = sysreq::awardNames(other.ask(sysreq::readAwards(), ReplyTimeout));
    QCOMPARE(names.size(), LargeAwardCount);
    QCOMPARE(names.constLast(), u"奖励%1"_s.arg(LargeAwardCount - 1));
    QVERIFY(m_run->serverRuns());
}

void TestClientFaults::stallsInHalfFrame_data()
{
    QTest::addColumn<int>("bytesSent");
    QTest::newRow("part of the length") << 2;
    QTest::newRow("the length only") << 4;
    QTest::newRow("the length and part of the text") << 11;
}

void TestClientFaults::stallsInHalfFrame()
{
    QFETCH(int, bytesSent);
    TestClient before;
    QVERIFY(before.connectTo(m_port));
    RawPeer staller;
    QVERIFY(staller.connectTo(m_port));
    const QByteArray message = framing::frame(gbk::encode(sysreq::workCategories()));
    staller.write(message.left(bytesSent));

    TestClient after;
    QVERIFY(after.connectTo(m_port));
    QVERIFY(after.ask(sysreq::workCategories()).startsWith(u"校长AA"_s));
    QCOMPARE(before.ask(sysreq::nameList()), User + u"##"_s);

    // The stalled message is taken up where it stopped.
    staller.write(message.mid(bytesSent));
    QString reply;
    QVERIFY(staller.takeMessage(&reply));
    QVERIFY(reply.startsWith(u"校长AA"_s));
    QVERIFY(m_run->serverRuns());
}

QTEST_GUILESS_MAIN(TestClientFaults)
#include "tst_clientfaults.moc"
