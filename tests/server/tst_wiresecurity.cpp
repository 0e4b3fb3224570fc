/*
 * Tests that the server's network side protects what crosses it and refuses bad settings at start.
 * Each test builds a TestServer, often fills it with the school fixture, and where needed writes
 * one value into server_setup.ini in the run directory before start(); clients then connect
 * directly, through CaptureProxy, or as plain clients. CaptureProxy forwards a desk's bytes to the
 * server and back on its own thread and records both directions, so a test can read afterwards
 * what an observer on the network would have seen. Other tests cover the certificate kept between
 * starts, the per-computer and total connection caps, and the refused starts for invalid values.
 */
#include "blockingconnect.h"
#include "gbk.h"
#include "messageclient.h"
#include "serverfixture.h"
#include "servercertificate.h"
#include "settingsdocument.h"
#include "tls.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString PlainPortSetting = u"@1/明文连接/端口"_s;
const QString PerComputerSetting = u"@1/连接/每台电脑上限"_s;
const QString TotalSetting = u"@1/连接/连接总数上限"_s;
const QString LongPassword = u"Kennwort-5521"_s;
const QString FreePort = u"a free port"_s;

// A port nothing listens on just now, as an administrator would pick one.
quint16 freePort()
{
    // Port 0 lets the system choose; the probe closes when it goes out of scope, so the returned
    // port is free again, and 0 comes back if listening failed.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Sits between a desk and the server on a thread of its own and keeps every byte it passes on,
// as anyone on the school's network could.
class CaptureProxy final : public QObject
{
public:
    explicit CaptureProxy(quint16 target) : m_target(target)
    {
        connect(&m_listener, &QTcpServer::newConnection, this, &CaptureProxy::accept);
        // m_listener is a member, not a child, so moveToThread(this) does not take it along and it
        // is moved by itself; the sockets accept() makes then live on the proxy thread too.
        moveToThread(&m_thread);
        m_listener.moveToThread(&m_thread);
        m_thread.start();
        // listen() runs on the proxy thread and the blocking call waits for it, so port() is
        // already set when the constructor returns.
        QMetaObject::invokeMethod(
            this, [this] { m_listener.listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
    }
    ~CaptureProxy() override
    {
        // Sockets are closed and deleted on the thread that owns them, and the caller waits for
        // that before the thread is stopped and the members are destroyed.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_listener.close();
                qDeleteAll(m_listener.findChildren<QTcpSocket *>());
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    quint16 port() const { return m_listener.serverPort(); }
    // Read from the test thread while the proxy thread appends, hence the mutex; the bytes of both
    // directions appear in the order they were passed on.
    QByteArray captured() const
    {
        QMutexLocker lock(&m_mutex);
        return m_captured;
    }

private:
    void accept()
    {
        while (QTcpSocket *desk = m_listener.nextPendingConnection()) {
            // Each accepted desk gets its own socket to the target; both are parented to the
            // listener, so the destructor finds and deletes them.
            auto *server = new QTcpSocket(&m_listener);
            desk->setParent(&m_listener);
            server->connectToHost(QHostAddress::LocalHost, m_target);
            pipe(desk, server);
            pipe(server, desk);
        }
    }
    void pipe(QTcpSocket *from, QTcpSocket *to)
    {
        // The lambda runs on the proxy thread, where both sockets live. Bytes may arrive before
        // the other socket has connected; they are left unread, and the connected handler below
        // re-emits readyRead so they are forwarded and recorded then.
        connect(from, &QTcpSocket::readyRead, to, [this, from, to] {
            if (to->state() != QAbstractSocket::ConnectedState)
                return; // the bytes wait in `from` until `to` is connected
            const QByteArray bytes = from->readAll();
            {
                QMutexLocker lock(&m_mutex);
                m_captured += bytes;
            }
            to->write(bytes);
        });
        connect(to, &QTcpSocket::connected, from, [from] { Q_EMIT from->readyRead(); });
        // A close on either side closes the other, so the server sees the desk leave.
        connect(from, &QTcpSocket::disconnected, to, &QTcpSocket::disconnectFromHost);
    }

    quint16 m_target;
    QThread m_thread;
    QTcpServer m_listener;
    mutable QMutex m_mutex;
    // Everything forwarded in both directions, guarded by m_mutex.
    QByteArray m_captured;
};

QString settingsFile(TestServer &server)
{
    // The server's settings file inside the run directory, where tests write a value before
    // start().
    return QDir(server.runDirectory()).filePath(u"server/server_setup.ini"_s);
}

} // namespace

class TestWireSecurity final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passwordsNotOnTheWire_data();
    void passwordsNotOnTheWire();
    void plainOnlyWhenAllowed_data();
    void plainOnlyWhenAllowed();
    void badPlainPortStopsStart_data();
    void badPlainPortStopsStart();
    void certificateKept();
    void damagedCertificateStopsStart_data();
    void damagedCertificateStopsStart();
    void connectionsPerComputer_data();
    void connectionsPerComputer();
    void badPerComputerSettingStopsStart_data();
    void badPerComputerSettingStopsStart();
    void totalCapKeepsLoggedIn_data();
    void totalCapKeepsLoggedIn();
    void badTotalSettingStopsStart_data();
    void badTotalSettingStopsStart();
};

void TestWireSecurity::passwordsNotOnTheWire_data()
{
    QTest::addColumn<bool>("plain");
    QTest::newRow("TLS") << false;
    QTest::newRow("plain port, allowed by the settings") << true; // shows that the capture sees them
}

void TestWireSecurity::passwordsNotOnTheWire()
{
    QFETCH(bool, plain);
    TestServer server;
    fixture::fillSchool(server);
    server.setNow(fixture::startTime());
    // A staff member with a known password, so the test knows which bytes to look for in the
    // capture.
    QVERIFY(server.exec(u"insert into 教师名单表(姓名,职务,年度,权限,密码) values('赵六','教研组长','2017A','无',?)"_s,
                        {LongPassword}));
    if (plain)
        server.allowPlainConnections();
    QVERIFY(server.start());
    // The proxy targets the plain port when plain connections are allowed, else the TLS port, so
    // the desk reaches the server only through it.
    CaptureProxy proxy(plain ? server.core().plainPort() : server.port());
    QVERIFY(proxy.port() != 0);

    TestClient client;
    if (plain)
        client.setSecurity(MessageClient::Security::Plain);
    QVERIFY(client.connectTo(proxy.port()));
    QVERIFY(fixture::logIn(client, u"赵六"_s, LongPassword));
    QVERIFY(fixture::initialize(client));
    client.disconnect();

    const QByteArray wire = proxy.captured();
    QVERIFY(wire.size() > 200); // the exchange did cross the proxy
    // Each secret is looked for as GBK bytes and must show in the capture exactly when the
    // connection is plain; the size check above keeps the TLS row from passing on a near-empty
    // capture, which would hold no secret either.
    for (const QString &secret : {LongPassword, u"pelox"_s, u"赵六"_s})
        QVERIFY2(wire.contains(gbk::encode(secret)) == plain, qPrintable(secret));
}

void TestWireSecurity::plainOnlyWhenAllowed_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("installed settings") << QString() << false;
    QTest::newRow("a plain port set") << FreePort << true;
}

// A desk that does not speak TLS gets nothing, not even the greeting, unless the settings allow
// plain connections; then the server says so in its log.
void TestWireSecurity::plainOnlyWhenAllowed()
{
    QFETCH(QString, setting);
    QFETCH(bool, allowed);
    TestServer server;
    fixture::fillSchool(server);
    // The free-port row takes a port nothing listens on just now, the other writes an empty value.
    // If freePort() gives 50123, "50123" is written and plainPort() must then be 50123; the empty
    // row must leave it 0.
    const quint16 port = setting == FreePort ? freePort() : 0;
    QVERIFY(writeSetting(settingsFile(server), PlainPortSetting, port != 0 ? QString::number(port) : setting));
    QVERIFY(fixture::startSchool(server));
    QCOMPARE(server.core().plainPort(), port);
    const QStringList lines = fixture::logLines(server);
    // The log line is checked both ways: present when plain connections are allowed, absent
    // otherwise.
    const bool logged =
        std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) { return line.contains(u"明文连接已开启"_s); });
    QCOMPARE(logged, allowed);

    TestClient plainOnTls;
    plainOnTls.setSecurity(MessageClient::Security::Plain);
    QVERIFY(!plainOnTls.connectTo(server.port()));
    if (allowed) {
        TestClient plainDesk;
        plainDesk.setSecurity(MessageClient::Security::Plain);
        QVERIFY(plainDesk.connectTo(server.core().plainPort()));
        QCOMPARE(plainDesk.greeting(), u"服务器端的年度2017A"_s);
        QVERIFY(fixture::logIn(plainDesk, u"张三"_s, u"zs"_s));
    }
    TestClient desk; // TLS is served either way
    QVERIFY(desk.connectTo(server.port()));
    QVERIFY(fixture::logIn(desk, u"张三"_s, u"zs"_s));
}

// Made once, private to its owner, and the same at every start: desks keep trusting it.
void TestWireSecurity::certificateKept()
{
    TestServer server;
    QVERIFY(server.start());
    const QString directory = QDir(server.runDirectory()).filePath(u"server"_s);
    const QString fingerprint = server.core().fingerprint();
    QCOMPARE(fingerprint.size(), 95);
    // The key file must give the group and others no right at all and be readable by its owner.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(keyPath(directory)) & others, QFile::Permissions());
    QVERIFY(QFile::permissions(keyPath(directory)) & QFile::ReadOwner);
    QFile certificateFile(certificatePath(directory));
    QVERIFY(certificateFile.open(QIODevice::ReadOnly));
    // The fingerprint the server reports must be that of the certificate file on disk, and it must
    // stay the same after the restart.
    QCOMPARE(tls::fingerprint(QSslCertificate(certificateFile.readAll())), fingerprint);
    server.stop();
    QVERIFY(server.start());
    QCOMPARE(server.core().fingerprint(), fingerprint);

    MessageClient desk;
    // A client pinning the fingerprint from the first start must still connect to the restarted
    // server.
    desk.setExpectedFingerprint(fingerprint);
    QVERIFY(connectAndWait(desk, u"127.0.0.1"_s, server.port()));
}

void TestWireSecurity::damagedCertificateStopsStart_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("key missing") << u"key"_s;
    QTest::newRow("certificate missing") << u"certificate"_s;
    QTest::newRow("certificate not readable as one") << u"garbage"_s;
    QTest::newRow("key of another certificate") << u"other key"_s;
}

// A server never quietly replaces its identity: desks would refuse it. It says what is wrong instead.
void TestWireSecurity::damagedCertificateStopsStart()
{
    QFETCH(QString, damage);
    TestServer server;
    // The first start creates the key and certificate; the server is stopped so the files can be
    // damaged before the next start.
    QVERIFY(server.start());
    server.stop();
    const QString directory = QDir(server.runDirectory()).filePath(u"server"_s);
    const QString fingerprint = server.core().fingerprint();
    if (damage == u"key"_s) {
        QFile::remove(keyPath(directory));
    } else if (damage == u"certificate"_s) {
        QFile::remove(certificatePath(directory));
    } else if (damage == u"garbage"_s) {
        QFile file(certificatePath(directory));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("-----BEGIN CERTIFICATE-----\nnot one\n-----END CERTIFICATE-----\n");
    } else {
        // A key from a pair made in another temporary folder: a valid key that does not match the
        // certificate.
        QTemporaryDir other;
        QVERIFY(loadOrCreateCertificate(other.path()).error.isEmpty());
        QFile::remove(keyPath(directory));
        QVERIFY(QFile::copy(keyPath(other.path()), keyPath(directory)));
    }
    // The key as it is after the damage, empty when missing; after the refused start it must be
    // the same bytes, so the server neither made a new key nor rewrote this one.
    const QByteArray keyBefore = [&] {
        QFile file(keyPath(directory));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(!server.start());
    // The error names the folder holding the files, and port 0 shows nothing was left listening.
    QVERIFY2(server.core().errorString().contains(directory), qPrintable(server.core().errorString()));
    QCOMPARE(server.port(), quint16(0));
    QFile key(keyPath(directory));
    QCOMPARE(key.open(QIODevice::ReadOnly) ? key.readAll() : QByteArray(), keyBefore);
    QVERIFY(!fingerprint.isEmpty());
}

void TestWireSecurity::connectionsPerComputer_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("served"); // -1: every connection
    QTest::newRow("installed settings") << QString() << 32;
    QTest::newRow("set to 2") << u"2"_s << 2;
    QTest::newRow("no cap") << u"0"_s << -1;
}

// One computer holds no more connections than the settings allow; the ones past it are closed
// before their handshake, and the log says so once.
void TestWireSecurity::connectionsPerComputer()
{
    QFETCH(QString, setting);
    QFETCH(int, served);
    TestServer server;
    fixture::fillSchool(server);
    QVERIFY(writeSetting(settingsFile(server), PerComputerSetting, setting));
    QVERIFY(fixture::startSchool(server));
    // Three tries past the cap, or 40 when there is none. With the setting 2, five desks try, two
    // connect and three are refused, yet the log gets one refusal line naming 2.
    const int tries = served < 0 ? 40 : served + 3;
    std::vector<std::unique_ptr<TestClient>> desks;
    int connected = 0;
    for (int i = 0; i < tries; ++i) {
        desks.push_back(std::make_unique<TestClient>());
        connected += desks.back()->connectTo(server.port()) ? 1 : 0;
    }
    QCOMPARE(connected, served < 0 ? tries : served);
    QVERIFY(desks.front()->send(u"读工作类别@@工作类别表@@@@@@select * from 工作类别表"_s));
    QVERIFY(!desks.front()->takeTexts(1).isEmpty()); // those let in are served
    const QStringList lines = fixture::logLines(server);
    const auto refusals = std::count_if(lines.cbegin(), lines.cend(),
                                        [](const QString &line) { return line.contains(u"◆拒绝连接："_s); });
    QCOMPARE(refusals, served < 0 ? 0 : 1);
    // The exact wording, with the count the cap reached, is checked only when there is a cap.
    if (served > 0)
        QVERIFY(lines.filter(u"◆拒绝连接：127.0.0.1 已有 %1 个连接，达到每台电脑的上限"_s.arg(served)).size() == 1);
}

void TestWireSecurity::badPlainPortStopsStart_data()
{
    QTest::addColumn<QString>("setting");
    QTest::newRow("0, meant as off") << u"0"_s;
    // 0 is refused even with spaces around it, as is any value outside a port's range or not a
    // number.
    QTest::newRow("0 with spaces") << u" 0 "_s;
    QTest::newRow("below zero") << u"-1"_s;
    QTest::newRow("past the last port") << u"65536"_s;
    QTest::newRow("not a number") << u"七七"_s;
}

// An administrator who writes 0 means "off"; opening a clear-text port he cannot name is not it.
void TestWireSecurity::badPlainPortStopsStart()
{
    QFETCH(QString, setting);
    TestServer server;
    QVERIFY(writeSetting(settingsFile(server), PlainPortSetting, setting));
    // The message is checked for two phrases, so a start that fails for some other reason does not
    // pass, and no plain port may be left open.
    QVERIFY(!server.start());
    QVERIFY2(server.core().errorString().contains(u"明文端口"_s), qPrintable(server.core().errorString()));
    QVERIFY2(server.core().errorString().contains(u"留空"_s), qPrintable(server.core().errorString()));
    QCOMPARE(server.core().plainPort(), quint16(0));
}

void TestWireSecurity::badPerComputerSettingStopsStart_data()
{
    QTest::addColumn<QString>("setting");
    // The rows cover a negative value, one that is not a number and one too large; 0 is absent
    // because here it means no cap.
    QTest::newRow("below zero") << u"-1"_s;
    QTest::newRow("not a number") << u"三十"_s;
    QTest::newRow("too large") << u"100001"_s;
}

void TestWireSecurity::badPerComputerSettingStopsStart()
{
    QFETCH(QString, setting);
    TestServer server;
    QVERIFY(writeSetting(settingsFile(server), PerComputerSetting, setting));
    QVERIFY(!server.start());
    QVERIFY2(server.core().errorString().contains(u"每台电脑连接上限"_s), qPrintable(server.core().errorString()));
}

void TestWireSecurity::totalCapKeepsLoggedIn_data()
{
    QTest::addColumn<QList<int>>("loggedIn"); // of the two desks there first, the first silent longest
    QTest::addColumn<QString>("told");        // in the one line the log gets
    QTest::newRow("a desk waiting for its login keeps its connection")
        << QList<int>{1} << u"新连接所在的电脑未登录的连接最多"_s;
    QTest::newRow("neither logged in") << QList<int>{} << u"新连接所在的电脑未登录的连接最多"_s;
    QTest::newRow("both logged in") << QList<int>{0, 1} << u"所有连接均已登录"_s;
}

// With all the connections server_setup.ini allows, all from one computer, a third desk of that
// computer is the newest of the computer holding the most connections without a login: it is the
// one closed, so the desks there keep theirs, logged in or not. The log says so once.
void TestWireSecurity::totalCapKeepsLoggedIn()
{
    QFETCH(QList<int>, loggedIn);
    QFETCH(QString, told);
    TestServer server;
    fixture::fillSchool(server);
    server.setNow(fixture::startTime());
    // A total cap of 2, so the two desks below fill it and the third goes past it.
    QVERIFY(writeSetting(settingsFile(server), TotalSetting, u"2"_s));
    QVERIFY(server.start());
    TestClient desks[2];
    for (TestClient &desk : desks)
        QVERIFY(desk.connectTo(server.port()));
    for (int i = 0; i < 2; ++i) {
        QTest::qWait(20); // heard from in order: the first is silent longest
        if (loggedIn.contains(i))
            QVERIFY(fixture::logIn(desks[i], u"张三"_s, u"zs"_s));
        else
            QVERIFY(desks[i].send(u"无此命令"_s)); // heard from, without a login
    }
    TestClient third;
    QVERIFY(!third.connectTo(server.port()));
    // Both earlier desks can still log in, which shows neither lost its connection to make room
    // for the third.
    for (TestClient &desk : desks)
        QVERIFY(fixture::logIn(desk, u"张三"_s, u"zs"_s));
    const QStringList lines = fixture::logLines(server);
    // Exactly one log line names the cap of 2 together with the row's reason.
    QCOMPARE(std::count_if(lines.begin(), lines.end(),
                           [&told](const QString &line) {
                               return line.contains(u"连接总数达到上限 2"_s) && line.contains(told);
                           }),
             1);
}

void TestWireSecurity::badTotalSettingStopsStart_data()
{
    QTest::addColumn<QString>("setting");
    // A total of 0 is refused, while 0 for the per-computer cap means none.
    QTest::newRow("zero") << u"0"_s;
    QTest::newRow("not a number") << u"一千"_s;
    QTest::newRow("too large") << u"1000001"_s;
}

void TestWireSecurity::badTotalSettingStopsStart()
{
    QFETCH(QString, setting);
    TestServer server;
    QVERIFY(writeSetting(settingsFile(server), TotalSetting, setting));
    QVERIFY(!server.start());
    QVERIFY2(server.core().errorString().contains(u"连接总数上限"_s), qPrintable(server.core().errorString()));
}

QTEST_GUILESS_MAIN(TestWireSecurity)
#include "tst_wiresecurity.moc"
