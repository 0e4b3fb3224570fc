#include "blockingconnect.h"
#include "computer.h"
#include "framing.h"
#include "messageclient.h"
#include "messageserver.h"
#include "tlstesting.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int LongWait = 60000; // generous: large messages on a busy machine

// Collects the server's events on the test thread (they arrive queued from the network thread).
struct ServerLog final : QObject
{
    explicit ServerLog(MessageServer &server)
    {
        connect(&server, &MessageServer::clientConnected, this, [this](quint64 client, const QString &address) {
            connected.append(client);
            addresses.append(address);
        });
        connect(&server, &MessageServer::clientDisconnected, this,
                [this](quint64 client) { disconnected.append(client); });
        connect(&server, &MessageServer::messageReceived, this, [this](quint64 client, const QByteArray &message) {
            messages.append({client, message});
        });
    }
    QList<QByteArray> from(quint64 client) const
    {
        QList<QByteArray> result;
        for (const auto &[sender, message] : messages) {
            if (sender == client)
                result.append(message);
        }
        return result;
    }

    QList<quint64> connected;
    QList<QString> addresses;
    QList<quint64> disconnected;
    QList<std::pair<quint64, QByteArray>> messages;
};

QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

QByteArray header(quint32 length)
{
    return QByteArray(1, char(length >> 24)) + char(length >> 16) + char(length >> 8) + char(length);
}

// A TLS server on a thread of its own (the client's connect waits for the handshake), which
// answers every connection with the given bytes and closes it.
class TlsPeer final
{
public:
    explicit TlsPeer(const QByteArray &bytes)
    {
        m_server.setSslConfiguration(tls::serverConfiguration(tlstesting::identity()));
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this, bytes] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->write(bytes);
                socket->disconnectFromHost(); // flushes first
            }
        });
        m_server.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_server, [this] { m_server.listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
    }
    ~TlsPeer()
    {
        QMetaObject::invokeMethod(&m_server, [this] { m_server.close(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QThread m_thread;
    QSslServer m_server;
};

const QHostAddress OtherComputer(u"127.0.0.2"_s);

// Relays between a desk and the server on a thread of its own; once told to, it passes what the
// desk sends one byte at a time, as a peer that dribbles its TLS records would.
class DribbleProxy final : public QObject
{
public:
    explicit DribbleProxy(quint16 target) : m_target(target)
    {
        connect(&m_listener, &QTcpServer::newConnection, this, &DribbleProxy::accept);
        moveToThread(&m_thread);
        m_listener.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            this, [this] { m_listener.listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
    }
    ~DribbleProxy() override
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_listener.close();
                qDeleteAll(m_listener.children());
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    quint16 port() const { return m_listener.serverPort(); }
    void dribble() { m_dribbling = true; }

private:
    void accept()
    {
        QTcpSocket *desk = m_listener.nextPendingConnection();
        auto *server = new QTcpSocket(&m_listener);
        auto *pending = new QByteArray;
        auto *drip = new QTimer(server);
        drip->setInterval(100);
        connect(server, &QObject::destroyed, this, [pending] { delete pending; });
        connect(drip, &QTimer::timeout, server, [server, pending] {
            if (!pending->isEmpty() && server->state() == QAbstractSocket::ConnectedState) {
                server->write(pending->left(1));
                pending->remove(0, 1);
            }
        });
        drip->start();
        connect(desk, &QTcpSocket::readyRead, server, [this, desk, server, pending] {
            pending->append(desk->readAll());
            if (!m_dribbling && server->state() == QAbstractSocket::ConnectedState) {
                server->write(*pending);
                pending->clear();
            }
        });
        connect(server, &QTcpSocket::connected, desk, [desk] { Q_EMIT desk->readyRead(); });
        connect(server, &QTcpSocket::readyRead, desk, [desk, server] { desk->write(server->readAll()); });
        connect(server, &QTcpSocket::disconnected, desk, &QTcpSocket::disconnectFromHost);
        server->connectToHost(QHostAddress::LocalHost, m_target);
    }

    quint16 m_target;
    QThread m_thread;
    QTcpServer m_listener;
    std::atomic<bool> m_dribbling = false;
};

} // namespace

class TestTransport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void twoClientsExchangeInOrder();
    void deliveredFollowsTheMessages();
    void largeMessagesArriveIntact();
    void badFrameClosesOnlyThatConnection_data();
    void badFrameClosesOnlyThatConnection();
    void stalledHalfFrameBlocksNobody();
    void heldBackNotLost_data();
    void heldBackNotLost();
    void doneWithNextReply_data();
    void doneWithNextReply();
    void disconnectEventsAndFreshNumbers();
    void serverCloseIsLostConnection();
    void badReplyFrameLosesConnection_data();
    void badReplyFrameLosesConnection();
    void handlerMayDisconnect();
    void refusedAndRepeatedConnects();
    void sendsThatCannotGo();
    void plainClientRefused_data();
    void plainClientRefused();
    void plainListenerOnlyWhenAsked();
    void unfinishedHandshakeClosed();
    void silentConnectionsBlockNobody();
    void handshakeEndsWithoutEventLoop();
    void connectionsPerAddressCapped_data();
    void connectionsPerAddressCapped();
    void repliesHeldPerComputer();
    void unfinishedMessagesShareTheirRoom();
    void dribbledRecordTimedOut();
    void totalCapMakesRoom_data();
    void totalCapMakesRoom();
    void computersCountedBy_data();
    void computersCountedBy();
    void largeRepliesWaitAtTotal_data();
    void largeRepliesWaitAtTotal();
    void fatalTlsErrorCloses_data();
    void fatalTlsErrorCloses();
    void pinnedFingerprint_data();
    void pinnedFingerprint();
    void listenAgainWithAnotherIdentity();

private:
    quint64 connectClient(MessageClient &client);

    std::unique_ptr<MessageServer> m_server;
    std::unique_ptr<ServerLog> m_log;
};

void TestTransport::init()
{
    m_server = std::make_unique<MessageServer>();
    m_server->setIdentity(tlstesting::identity());
    m_log = std::make_unique<ServerLog>(*m_server);
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    QVERIFY(m_server->serverPort() != 0);
}

void TestTransport::cleanup()
{
    m_log.reset();
    m_server.reset();
}

// Connects and returns the number the server gave the new connection.
quint64 TestTransport::connectClient(MessageClient &client)
{
    const auto before = m_log->connected.size();
    if (!connectAndWait(client, u"127.0.0.1"_s, m_server->serverPort()))
        return 0;
    if (!QTest::qWaitFor([&] { return m_log->connected.size() > before; }))
        return 0;
    return m_log->connected.last();
}

void TestTransport::twoClientsExchangeInOrder()
{
    MessageClient first;
    MessageClient second;
    const quint64 one = connectClient(first);
    const quint64 two = connectClient(second);
    QVERIFY(one > 0 && two > 0 && one != two);
    QCOMPARE(m_server->clientList(), (QList<quint64>{one, two}));
    QCOMPARE(m_server->clientCount(), 2);
    QCOMPARE(m_server->clientAddress(one), u"127.0.0.1"_s);
    QCOMPARE(m_log->addresses, (QList<QString>{u"127.0.0.1"_s, u"127.0.0.1"_s}));

    QSignalSpy firstGot(&first, &MessageClient::messageReceived);
    QSignalSpy secondGot(&second, &MessageClient::messageReceived);
    const QList<QByteArray> requests{"\xb2\xe9\xd1\xaf@@a", "b", "c@@", QByteArray(1, '\0')};
    for (const QByteArray &request : requests) {
        QVERIFY(first.send(request));
        QVERIFY(second.send(request + "2"));
    }
    QTRY_COMPARE(m_log->from(one), requests);
    QTRY_COMPARE(m_log->from(two).size(), requests.size());
    QCOMPARE(m_log->from(two).last(), QByteArray(1, '\0') + "2");

    QVERIFY(m_server->sendToClient(two, "to two"));
    QVERIFY(m_server->sendToClient(one, "to one"));
    QVERIFY(m_server->sendToClient(one, "again one"));
    QTRY_COMPARE(firstGot.size(), 2);
    QTRY_COMPARE(secondGot.size(), 1);
    QCOMPARE(firstGot.at(0).at(0).toByteArray(), "to one");
    QCOMPARE(firstGot.at(1).at(0).toByteArray(), "again one");
    QCOMPARE(secondGot.at(0).at(0).toByteArray(), "to two");
}

// Whoever gathers messages is told after the last message of each turn, never before a message
// nor twice for the same ones.
void TestTransport::deliveredFollowsTheMessages()
{
    MessageClient client;
    QVERIFY(connectClient(client) > 0);
    QByteArrayList events;
    const QObject receiver; // gone before `events`, with whatever is still queued for it
    connect(m_server.get(), &MessageServer::messageReceived, &receiver,
            [&events](quint64, const QByteArray &message) { events.append(message); });
    connect(m_server.get(), &MessageServer::messagesDelivered, &receiver, [&events] { events.append("delivered"); });
    const QByteArrayList messages{"a", "b", "c"};
    for (const QByteArray &message : messages)
        QVERIFY(client.send(message));
    QTRY_COMPARE(events.size() - events.count("delivered"), messages.size());
    QTRY_COMPARE(events.last(), "delivered");
    QByteArrayList received;
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (events[i] != "delivered")
            received.append(events[i]);
        else
            QVERIFY2(i > 0 && events[i - 1] != "delivered", events.join(' ').constData());
    }
    QCOMPARE(received, messages);
}

void TestTransport::largeMessagesArriveIntact()
{
    // The 1 MiB request limit is raised here so the request direction can carry 10 MB too.
    m_server = std::make_unique<MessageServer>();
    m_server->setIdentity(tlstesting::identity());
    m_log = std::make_unique<ServerLog>(*m_server);
    m_server->setLimits(ConnectionLimits{.messageBytes = 16u << 20});
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    MessageClient client;
    const quint64 number = connectClient(client);
    QVERIFY(number > 0);

    const QByteArray big = pattern(10'000'000);
    QVERIFY(client.send(big));
    QVERIFY(client.send("after"));
    QTRY_COMPARE_WITH_TIMEOUT(m_log->from(number).size(), 2, LongWait);
    QVERIFY(m_log->from(number).first() == big);
    QCOMPARE(m_log->from(number).last(), "after");

    QSignalSpy got(&client, &MessageClient::messageReceived);
    const QByteArray reply = pattern(30'000'000);
    QVERIFY(m_server->sendToClient(number, reply));
    QVERIFY(m_server->sendToClient(number, "tail"));
    QTRY_COMPARE_WITH_TIMEOUT(got.size(), 2, LongWait);
    QVERIFY(got.at(0).at(0).toByteArray() == reply);
    QCOMPARE(got.at(1).at(0).toByteArray(), "tail");
}

void TestTransport::badFrameClosesOnlyThatConnection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("zero length") << header(0);
    QTest::newRow("one byte above 1 MiB") << header(framing::ServerRequestLimit + 1) + "x";
    QTest::newRow("good frame, then zero length") << framing::frame("fine") + header(0);
}

void TestTransport::badFrameClosesOnlyThatConnection()
{
    QFETCH(QByteArray, bytes);
    MessageClient good;
    const quint64 goodNumber = connectClient(good);
    QVERIFY(goodNumber > 0);

    QSslSocket raw;
    QVERIFY(tlstesting::connect(raw, m_server->serverPort()));
    QTRY_COMPARE(m_log->connected.size(), 2);
    const quint64 rawNumber = m_log->connected.last();
    raw.write(bytes);
    QTRY_COMPARE(m_log->disconnected, QList<quint64>{rawNumber});
    QTRY_COMPARE(raw.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(m_server->clientList(), QList<quint64>{goodNumber});
    QVERIFY(!m_server->sendToClient(rawNumber, "gone"));

    QSignalSpy got(&good, &MessageClient::messageReceived);
    QVERIFY(good.send("still here"));
    QTRY_COMPARE(m_log->from(goodNumber), QList<QByteArray>{"still here"});
    QVERIFY(m_server->sendToClient(goodNumber, "yes"));
    QTRY_COMPARE(got.size(), 1);
    QVERIFY(good.isConnected());
}

void TestTransport::stalledHalfFrameBlocksNobody()
{
    QSslSocket stalled;
    QVERIFY(tlstesting::connect(stalled, m_server->serverPort()));
    QTRY_COMPARE(m_log->connected.size(), 1);
    stalled.write(framing::frame("never finished").left(9));
    QVERIFY(stalled.waitForBytesWritten());

    MessageClient client;
    const quint64 number = connectClient(client);
    QVERIFY(number > 0);
    QVERIFY(client.send("served"));
    QTRY_COMPARE(m_log->from(number), QList<QByteArray>{"served"});
    QCOMPARE(m_server->clientCount(), 2);
    QVERIFY(m_log->disconnected.isEmpty());
}

void TestTransport::heldBackNotLost_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("size");
    QTest::newRow("many small messages in few reads") << 2000 << 8;
    QTest::newRow("large messages over many reads") << 12 << 300 * 1024;
}

// A receiver that holds the most messages it may gets no more from that desk until it releases
// one; everything the desk sent still arrives, whole and in order.
void TestTransport::heldBackNotLost()
{
    QFETCH(int, count);
    QFETCH(int, size);
    constexpr int Held = 3;
    m_server->close();
    m_server->setLimits(ConnectionLimits{.heldMessages = Held});
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    MessageClient client;
    const quint64 number = connectClient(client);
    QVERIFY(number > 0);
    QList<QByteArray> sent;
    for (int i = 0; i < count; ++i) {
        sent.append(QByteArray::number(i).leftJustified(size, '.'));
        QVERIFY(client.send(sent.last()));
    }
    QTRY_COMPARE(m_log->from(number).size(), Held);
    QTest::qWait(100);
    QCOMPARE(m_log->from(number).size(), Held);
    for (int released = 0; released < count; ++released) {
        QTRY_VERIFY(m_log->from(number).size() > released);
        QVERIFY(m_log->from(number).size() <= released + Held);
        m_server->messageDone(number);
    }
    QCOMPARE(m_log->from(number), sent);
}

void TestTransport::doneWithNextReply_data()
{
    QTest::addColumn<bool>("reply"); // a reply follows; else handOverNow()
    QTest::newRow("taken with the reply") << true;
    QTest::newRow("taken at handOverNow") << false;
}

// A message done "with the next reply" frees its place when the reply goes out, or when told to
// hand over now, and not before: one wake of the network thread for both.
void TestTransport::doneWithNextReply()
{
    QFETCH(bool, reply);
    constexpr int Held = 1;
    m_server->close();
    m_server->setLimits(ConnectionLimits{.heldMessages = Held});
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    MessageClient client;
    QSignalSpy replies(&client, &MessageClient::messageReceived);
    const quint64 number = connectClient(client);
    QVERIFY(number > 0);
    QVERIFY(client.send("first"));
    QVERIFY(client.send("second"));
    QTRY_COMPARE(m_log->from(number).size(), Held);
    m_server->messageDoneWithNextReply(number);
    QTest::qWait(100);
    QCOMPARE(m_log->from(number).size(), Held);
    const qsizetype greeted = replies.size();
    if (reply)
        QVERIFY(m_server->sendToClient(number, "answer"));
    else
        m_server->handOverNow();
    QTRY_COMPARE(m_log->from(number), (QList<QByteArray>{"first", "second"}));
    if (reply)
        QTRY_COMPARE(replies.size(), greeted + 1);
}

void TestTransport::disconnectEventsAndFreshNumbers()
{
    MessageClient client;
    QSignalSpy lost(&client, &MessageClient::connectionLost);
    const quint64 first = connectClient(client);
    QVERIFY(first > 0);
    client.disconnectFromServer();
    QVERIFY(!client.isConnected());
    QTRY_COMPARE(m_log->disconnected, QList<quint64>{first});
    QCOMPARE(m_server->clientCount(), 0);
    QCOMPARE(m_server->clientAddress(first), QString());

    const quint64 second = connectClient(client);
    QVERIFY(second > first);
    QVERIFY(client.send("on the new connection"));
    QTRY_COMPARE(m_log->from(second), QList<QByteArray>{"on the new connection"});
    QVERIFY(m_log->from(first).isEmpty());
    QCOMPARE(lost.size(), 0);
}

void TestTransport::serverCloseIsLostConnection()
{
    MessageClient client;
    QSignalSpy lost(&client, &MessageClient::connectionLost);
    const quint64 number = connectClient(client);
    QVERIFY(number > 0);
    m_server->close();
    QCOMPARE(m_server->clientCount(), -1);
    QVERIFY(!m_server->isListening());
    QTRY_COMPARE(lost.size(), 1);
    QVERIFY(!client.isConnected());
    QTRY_COMPARE(m_log->disconnected, QList<quint64>{number});
    QVERIFY(!client.send("nobody listens"));

    // Listening again keeps counting: numbers are never given twice in a run.
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    QCOMPARE(m_server->clientCount(), 0);
    QVERIFY(connectClient(client) > number);
}

void TestTransport::badReplyFrameLosesConnection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("delivered");
    QTest::newRow("zero length") << header(0) << QList<QByteArray>{};
    QTest::newRow("above 256 MiB") << header(framing::ClientReplyLimit + 1) << QList<QByteArray>{};
    QTest::newRow("good reply, then zero length") << framing::frame("ok") + header(0) << QList<QByteArray>{"ok"};
    QTest::newRow("peer closes after a reply") << framing::frame("last words") << QList<QByteArray>{"last words"};
}

void TestTransport::badReplyFrameLosesConnection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, delivered);
    TlsPeer peer(bytes); // it closes after writing; the bad rows must be refused even before this close
    QVERIFY(peer.port() != 0);
    MessageClient client;
    QSignalSpy got(&client, &MessageClient::messageReceived);
    QSignalSpy lost(&client, &MessageClient::connectionLost);
    QVERIFY(connectAndWait(client, u"127.0.0.1"_s, peer.port()));
    QTRY_COMPARE(lost.size(), 1);
    QVERIFY(!client.isConnected());
    QList<QByteArray> messages;
    for (const QList<QVariant> &arguments : std::as_const(got))
        messages.append(arguments.at(0).toByteArray());
    QCOMPARE(messages, delivered);
}

// A reply handler that hangs up gets nothing more from the old connection, and no lost-connection event.
void TestTransport::handlerMayDisconnect()
{
    MessageClient client;
    QSignalSpy lost(&client, &MessageClient::connectionLost);
    QList<QByteArray> delivered;
    connect(&client, &MessageClient::messageReceived, this, [&](const QByteArray &message) {
        delivered.append(message);
        client.disconnectFromServer();
    });
    const quint64 number = connectClient(client);
    QVERIFY(number > 0);
    for (const char *message : {"one", "two", "three"})
        QVERIFY(m_server->sendToClient(number, message));
    QTRY_COMPARE(m_log->disconnected, QList<quint64>{number});
    QCOMPARE(delivered, QList<QByteArray>{"one"});
    QCOMPARE(lost.size(), 0);
    QVERIFY(!client.isConnected());
}

void TestTransport::refusedAndRepeatedConnects()
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    MessageClient client;
    QVERIFY(!connectAndWait(client, u"127.0.0.1"_s, closedPort));
    QVERIFY(!client.isConnected());

    QVERIFY(connectClient(client) > 0);
    QVERIFY(!connectAndWait(client, u"127.0.0.1"_s, m_server->serverPort()));
    QVERIFY(client.isConnected());
    // A message sent afterwards reaches the server after any connection the second call opened.
    QVERIFY(client.send("after"));
    QTRY_COMPARE(m_log->messages.size(), 1);
    QCOMPARE(m_server->clientCount(), 1);
    QCOMPARE(m_log->connected.size(), 1);
}

void TestTransport::sendsThatCannotGo()
{
    MessageClient client;
    QVERIFY(!client.send("not connected"));
    const quint64 number = connectClient(client);
    QVERIFY(number > 0);
    QVERIFY(!client.send(QByteArray()));
    QVERIFY(!m_server->sendToClient(number, QByteArray()));
    QVERIFY(!m_server->sendToClient(number + 1000, "nobody"));
    QVERIFY(!m_server->sendToClient(0, "nobody"));
}

void TestTransport::plainClientRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a framed request") << framing::frame("登录@@secret");
    QTest::newRow("nothing at all") << QByteArray();
}

// Without a plain listener a peer that does not speak TLS never becomes a client.
void TestTransport::plainClientRefused()
{
    QFETCH(QByteArray, bytes);
    QTcpSocket plain;
    plain.connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    QVERIFY(plain.waitForConnected());
    plain.write(bytes);
    QVERIFY(plain.waitForDisconnected(10000) || plain.state() == QAbstractSocket::UnconnectedState);
    QCOMPARE(plain.bytesAvailable(), 0); // not even the server's greeting
    QVERIFY(m_log->connected.isEmpty());
    QVERIFY(m_log->messages.isEmpty());
    QCOMPARE(m_server->clientCount(), 0);
    QCOMPARE(m_server->plainPort(), quint16(0));
}

void TestTransport::plainListenerOnlyWhenAsked()
{
    QVERIFY(m_server->listenPlain(QHostAddress::LocalHost, 0));
    QVERIFY(m_server->plainPort() != 0 && m_server->plainPort() != m_server->serverPort());
    MessageClient plain;
    plain.setSecurity(MessageClient::Security::Plain);
    QSignalSpy got(&plain, &MessageClient::messageReceived);
    const auto before = m_log->connected.size();
    QVERIFY(connectAndWait(plain, u"127.0.0.1"_s, m_server->plainPort()));
    QTRY_COMPARE(m_log->connected.size(), before + 1);
    const quint64 number = m_log->connected.last();
    QVERIFY(plain.send("plain request"));
    QTRY_COMPARE(m_log->from(number), QList<QByteArray>{"plain request"});
    QVERIFY(m_server->sendToClient(number, "plain reply"));
    QTRY_COMPARE(got.size(), 1);

    MessageClient secure; // the TLS port goes on as before
    QVERIFY(connectClient(secure) > number);
    QCOMPARE(m_server->clientCount(), 2);
}

// A peer that opens a connection and never finishes its handshake is closed, and is never a client.
void TestTransport::unfinishedHandshakeClosed()
{
    m_server->close();
    m_server->setLimits(ConnectionLimits{.handshakeTimeout = std::chrono::milliseconds(300)});
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    QVERIFY(silent.waitForConnected());
    QTcpSocket halfHello;
    halfHello.connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    QVERIFY(halfHello.waitForConnected());
    halfHello.write(QByteArray::fromHex("160301")); // the start of a TLS record, no more
    QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QAbstractSocket::UnconnectedState, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(halfHello.state(), QAbstractSocket::UnconnectedState, 10000);
    QVERIFY(m_log->connected.isEmpty());
    MessageClient client; // and the server still serves
    QVERIFY(connectClient(client) > 0);
}

// Connections that never start their handshake, more than Qt lets a listener hold by default,
// do not keep a desk out while they wait for their timeout.
void TestTransport::silentConnectionsBlockNobody()
{
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int i = 0; i < 40; ++i) {
        silent.push_back(std::make_unique<QTcpSocket>());
        silent.back()->connectToHost(QHostAddress::LocalHost, m_server->serverPort());
        QVERIFY(silent.back()->waitForConnected());
    }
    MessageClient desk;
    QVERIFY(connectClient(desk) > 0);
    QVERIFY(m_log->connected.size() == 1);
}

// A desk that goes on with other work right after connecting has still finished its handshake.
void TestTransport::handshakeEndsWithoutEventLoop()
{
    MessageClient desk;
    QVERIFY(connectAndWait(desk, u"127.0.0.1"_s, m_server->serverPort()));
    QDeadlineTimer deadline(5000);
    while (m_server->clientCount() < 1 && !deadline.hasExpired())
        QThread::msleep(10); // no events are processed here
    QCOMPARE(m_server->clientCount(), 1);
}

void TestTransport::connectionsPerAddressCapped_data()
{
    QTest::addColumn<bool>("plain");
    QTest::newRow("TLS") << false;
    QTest::newRow("plain") << true;
}

// One machine holds at most its cap of connections, a silent one still in its handshake
// included; past it a connection is closed at once and the refusal said once, however often it
// comes back to the cap; a connection that ends makes room again.
void TestTransport::connectionsPerAddressCapped()
{
    QFETCH(bool, plain);
    m_server->close();
    m_server->setLimits(
        ConnectionLimits{.connectionsPerAddress = 3, .handshakeTimeout = std::chrono::milliseconds(500)});
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    QVERIFY(!plain || m_server->listenPlain(QHostAddress::LocalHost, 0));
    const quint16 port = plain ? m_server->plainPort() : m_server->serverPort();
    QSignalSpy refused(m_server.get(), &MessageServer::connectionRefused);

    QTcpSocket silent; // a plain peer is a client at once; a TLS one waits in its handshake
    silent.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(silent.waitForConnected());
    std::vector<std::unique_ptr<MessageClient>> desks;
    for (int i = 0; i < 2; ++i) {
        desks.push_back(std::make_unique<MessageClient>());
        desks.back()->setSecurity(plain ? MessageClient::Security::Plain : MessageClient::Security::Tls);
        QVERIFY(connectAndWait(*desks.back(), u"127.0.0.1"_s, port));
    }
    const qsizetype clients = plain ? 3 : 2;
    QTRY_COMPARE(m_log->connected.size(), clients);

    std::vector<std::unique_ptr<QTcpSocket>> extra;
    for (int i = 0; i < 3; ++i) {
        extra.push_back(std::make_unique<QTcpSocket>());
        extra.back()->connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(extra.back()->waitForConnected());
    }
    for (const auto &socket : extra)
        QTRY_COMPARE(socket->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(m_log->connected.size(), clients);
    QTRY_COMPARE(refused.size(), 1);
    QCOMPARE(refused.first(), (QVariantList{u"127.0.0.1"_s, 3}));

    // The silent connection ends (its handshake times out, or it leaves): room for one more.
    if (plain)
        silent.abort();
    QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QAbstractSocket::UnconnectedState, 10000);
    // The server lets go of it a moment after its peer sees it closed: a desk may have to retry.
    std::unique_ptr<MessageClient> late;
    // The macro below evaluates this more than once: a desk that got in stays.
    const auto connectLate = [&] {
        if (late && late->isConnected() && m_log->connected.size() == clients + 1)
            return true;
        late = std::make_unique<MessageClient>();
        late->setSecurity(plain ? MessageClient::Security::Plain : MessageClient::Security::Tls);
        connectAndWait(*late, u"127.0.0.1"_s, port);
        return QTest::qWaitFor([&] { return m_log->connected.size() == clients + 1; }, 5000);
    };
    QTRY_VERIFY_WITH_TIMEOUT(connectLate(), 20000);
    // At the cap again: refused as before, and not said again so soon.
    QTcpSocket again;
    again.connectToHost(QHostAddress::LocalHost, port);
    QTRY_COMPARE(again.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(refused.size(), 1);
}

// Replies piled up on one connection hold back every connection of that computer, and no reply
// is to be started for it, while another computer goes on; taking them frees both.
void TestTransport::repliesHeldPerComputer()
{
    m_server->close();
    m_server->setLimits(ConnectionLimits{.unsentBytes = 1 << 20, .unsentBytesPerAddress = 2 << 20});
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    QSslSocket piling; // reads nothing for now
    piling.setReadBufferSize(1);
    QSslSocket sibling;
    QSslSocket other;
    QVERIFY(tlstesting::connect(piling, m_server->serverPort()));
    QTRY_COMPARE(m_log->connected.size(), 1);
    QVERIFY(tlstesting::connect(sibling, m_server->serverPort()));
    QTRY_COMPARE(m_log->connected.size(), 2);
    QVERIFY(tlstesting::connect(other, m_server->serverPort(), 5000, OtherComputer));
    QTRY_COMPARE(m_log->connected.size(), 3);
    const quint64 pilingNumber = m_log->connected.at(0);
    const quint64 siblingNumber = m_log->connected.at(1);
    const quint64 otherNumber = m_log->connected.at(2);
    QCOMPARE(m_server->clientAddress(otherNumber), u"127.0.0.2"_s);

    const QByteArray reply = pattern(24 << 20); // more than loopback's buffers take
    QVERIFY(m_server->sendToClient(pilingNumber, reply));
    QTRY_VERIFY(!m_server->mayStartReply(siblingNumber));
    QVERIFY(!m_server->mayStartReply(pilingNumber));
    QVERIFY(m_server->mayStartReply(otherNumber));
    sibling.write(framing::frame("held"));
    other.write(framing::frame("free"));
    QTRY_COMPARE(m_log->from(otherNumber), QList<QByteArray>{"free"});
    QTest::qWait(200);
    QVERIFY(m_log->from(siblingNumber).isEmpty());

    piling.setReadBufferSize(0);
    qint64 taken = 0;
    QTRY_VERIFY_WITH_TIMEOUT((taken += piling.readAll().size()) >= 4 + reply.size(), LongWait);
    QTRY_COMPARE(m_log->from(siblingNumber), QList<QByteArray>{"held"});
    QVERIFY(m_server->mayStartReply(siblingNumber));
}

// Messages begun and not complete share one room: a connection already holding part of one is
// not read further while the room is full, and is once it frees (here: the hoarder's time runs
// out first, its message having begun first); a short message still goes.
void TestTransport::unfinishedMessagesShareTheirRoom()
{
    m_server->close();
    m_server->setLimits(ConnectionLimits{.unfinishedBytesTotal = 512 * 1024,
                                         .messageTimeout = std::chrono::milliseconds(3000)});
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    QSslSocket hoarder;
    QSslSocket large;
    QSslSocket small;
    for (QSslSocket *socket : {&hoarder, &large, &small})
        QVERIFY(tlstesting::connect(*socket, m_server->serverPort()));
    QTRY_COMPARE(m_log->connected.size(), 3);
    const quint64 largeNumber = m_log->connected.at(1);
    const quint64 smallNumber = m_log->connected.at(2);

    hoarder.write(header(framing::ServerRequestLimit) + pattern(700 * 1024));
    QTRY_COMPARE(hoarder.bytesToWrite() + hoarder.encryptedBytesToWrite(), 0);
    QTest::qWait(500); // the server takes what the room holds
    const QByteArray largeMessage = pattern(300 * 1024);
    large.write(framing::frame(largeMessage));
    small.write(framing::frame("small"));
    QTRY_COMPARE(m_log->from(smallNumber), QList<QByteArray>{"small"});
    QTest::qWait(200);
    QVERIFY(m_log->from(largeNumber).isEmpty());

    QTRY_COMPARE_WITH_TIMEOUT(m_log->disconnected, QList<quint64>{m_log->connected.at(0)}, 10000);
    QTRY_COMPARE(m_log->from(largeNumber).size(), 1);
    QVERIFY(m_log->from(largeNumber).first() == largeMessage);
    QCOMPARE(m_log->disconnected.size(), 1);
}

// The message clock runs from the first encrypted byte: a record sent a byte at a time is closed
// before any of it could be read.
void TestTransport::dribbledRecordTimedOut()
{
    m_server->close();
    m_server->setLimits(ConnectionLimits{.messageTimeout = std::chrono::milliseconds(1000)});
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    QSignalSpy expelled(m_server.get(), &MessageServer::clientExpelled);
    DribbleProxy proxy(m_server->serverPort());
    QSslSocket desk;
    QVERIFY(tlstesting::connect(desk, proxy.port()));
    QTRY_COMPARE(m_log->connected.size(), 1);
    proxy.dribble();
    desk.write(framing::frame("a message that takes its time"));
    QTRY_COMPARE_WITH_TIMEOUT(m_log->disconnected.size(), 1, 10000);
    QCOMPARE(expelled.size(), 1);
    QCOMPARE(expelled.first().at(1).value<MessageServer::Expulsion>(), MessageServer::Expulsion::UnfinishedMessage);
    QVERIFY(m_log->messages.isEmpty());
}

void TestTransport::totalCapMakesRoom_data()
{
    QTest::addColumn<QList<int>>("computers"); // of the connections already there, in their order
    QTest::addColumn<QList<int>>("loggedIn");  // which of them
    QTest::addColumn<int>("from");             // the new connection's computer
    QTest::addColumn<int>("closed");           // the one closed for the new one; -1: the new one
    QTest::addColumn<MessageServer::Crowding>("told");
    // The first connection is the one silent longest: a desk waiting on its login page.
    QTest::newRow("the newest of the computer holding the most goes, the waiting desk stays")
        << QList<int>{1, 2, 2, 2, 2} << QList<int>{} << 3 << 4 << MessageServer::Crowding::RoomMade;
    QTest::newRow("a login keeps the flooder's newest")
        << QList<int>{1, 2, 2, 2, 2} << QList<int>{4} << 3 << 3 << MessageServer::Crowding::RoomMade;
    QTest::newRow("more connections of many addresses: the one holding most")
        << QList<int>{1, 2, 2, 2, 3, 3, 3, 3} << QList<int>{} << 4 << 7 << MessageServer::Crowding::RoomMade;
    QTest::newRow("the new one's own computer holds the most: the new one goes")
        << QList<int>{1, 2, 2, 2, 2} << QList<int>{} << 2 << -1 << MessageServer::Crowding::NoneToClose;
    QTest::newRow("computers with a few each keep them")
        << QList<int>{1, 2, 2, 3, 3} << QList<int>{} << 4 << -1 << MessageServer::Crowding::NoneToClose;
    QTest::newRow("everyone logged in: the new one goes")
        << QList<int>{1, 2, 2} << QList<int>{0, 1, 2} << 3 << -1 << MessageServer::Crowding::AllLoggedIn;
}

// At the total cap a connection without a login makes room for a new one: the newest of the
// computer holding the most of them, so a flood from one machine, or from many addresses, loses
// its own and a desk on its login page stays. Said once, whatever follows.
void TestTransport::totalCapMakesRoom()
{
    QFETCH(QList<int>, computers);
    QFETCH(QList<int>, loggedIn);
    QFETCH(int, from);
    QFETCH(int, closed);
    QFETCH(MessageServer::Crowding, told);
    const auto computer = [](int number) { return QHostAddress(u"127.0.0.%1"_s.arg(number)); };
    m_server->close();
    m_server->setLimits(ConnectionLimits{.totalConnections = int(computers.size())});
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    QSignalSpy crowded(m_server.get(), &MessageServer::connectionsFull);
    std::vector<std::unique_ptr<QSslSocket>> there;
    for (qsizetype i = 0; i < computers.size(); ++i) {
        there.push_back(std::make_unique<QSslSocket>());
        QVERIFY(tlstesting::connect(*there.back(), m_server->serverPort(), 5000, computer(computers[i])));
        QTRY_COMPARE(m_log->connected.size(), i + 1);
    }
    // All but the first are heard from: silence decides nothing.
    for (qsizetype i = 1; i < computers.size(); ++i) {
        there[i]->write(framing::frame("here"));
        QTRY_COMPARE(m_log->from(m_log->connected.at(i)).size(), 1);
    }
    for (int i : loggedIn)
        m_server->setLoggedIn(m_log->connected.at(i));
    QTest::qWait(50); // the logins reach the network thread

    QSslSocket desk;
    const bool admitted = tlstesting::connect(desk, m_server->serverPort(), 5000, computer(from));
    if (closed >= 0) {
        QVERIFY(admitted);
        QTRY_COMPARE(m_log->connected.size(), computers.size() + 1);
        QTRY_COMPARE(m_log->disconnected, QList<quint64>{m_log->connected.at(closed)});
        QTRY_COMPARE(there[closed]->state(), QAbstractSocket::UnconnectedState);
    } else {
        QTRY_COMPARE(desk.state(), QAbstractSocket::UnconnectedState);
        QTest::qWait(200);
        QCOMPARE(m_log->connected.size(), computers.size());
        QVERIFY(m_log->disconnected.isEmpty());
    }
    QCOMPARE(m_server->clientCount(), computers.size());
    QTRY_COMPARE(crowded.size(), 1);
    QCOMPARE(crowded.first().at(0).value<MessageServer::Crowding>(), told);
    QCOMPARE(crowded.first().at(1).toInt(), computers.size());

    MessageClient another; // at the cap again: not said again so soon
    connectAndWait(another, u"127.0.0.1"_s, m_server->serverPort());
    QTest::qWait(100);
    QCOMPARE(crowded.size(), 1);
}

void TestTransport::computersCountedBy_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("computer");
    QTest::newRow("IPv4: the address") << u"192.168.1.20"_s << u"192.168.1.20"_s;
    QTest::newRow("IPv4 on a dual-stack socket") << u"::ffff:192.168.1.20"_s << u"192.168.1.20"_s;
    QTest::newRow("IPv6: its /64") << u"2001:db8:1:2:aaaa:bbbb:cccc:dddd"_s << u"2001:db8:1:2::/64"_s;
    QTest::newRow("another address of that /64") << u"2001:db8:1:2::1"_s << u"2001:db8:1:2::/64"_s;
    QTest::newRow("the next /64") << u"2001:db8:1:3::1"_s << u"2001:db8:1:3::/64"_s;
}

// Caps and budgets count a computer: one machine may hold every address of its IPv6 /64.
void TestTransport::computersCountedBy()
{
    QFETCH(QString, address);
    QFETCH(QString, computer);
    QCOMPARE(computerOf(QHostAddress(address)), computer);
    QCOMPARE(computerOf(address), computer);
}

void TestTransport::largeRepliesWaitAtTotal_data()
{
    QTest::addColumn<int>("piled");         // MiB of replies one computer has not taken
    QTest::addColumn<bool>("largeToOther"); // a large reply may start for another computer
    QTest::addColumn<bool>("smallToOther"); // a reply not known to be large
    // Loopback's buffers take some MiB of what is piled.
    QTest::newRow("below the total") << 8 << true << true;
    QTest::newRow("at the total: small ones only") << 40 << false << true;
    QTest::newRow("a little past it: none") << 60 << false << false;
}

// Replies not taken by one computer fill the budget of all replies: then no large reply starts,
// whichever computer asks, so a machine with many addresses cannot start one on each; small ones
// still go to a computer with nothing unsent, up to a little past the total.
void TestTransport::largeRepliesWaitAtTotal()
{
    QFETCH(int, piled);
    QFETCH(bool, largeToOther);
    QFETCH(bool, smallToOther);
    m_server->close();
    m_server->setLimits(ConnectionLimits{.unsentBytes = 128 << 20,
                                         .unsentBytesPerAddress = 128 << 20,
                                         .unsentBytesTotal = 32 << 20,
                                         .smallRepliesPastTotal = 16 << 20});
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    QSslSocket piling; // reads nothing
    piling.setReadBufferSize(1);
    QSslSocket other;
    QVERIFY(tlstesting::connect(piling, m_server->serverPort()));
    QTRY_COMPARE(m_log->connected.size(), 1);
    QVERIFY(tlstesting::connect(other, m_server->serverPort(), 5000, OtherComputer));
    QTRY_COMPARE(m_log->connected.size(), 2);
    const quint64 otherNumber = m_log->connected.at(1);
    QVERIFY(m_server->sendToClient(m_log->connected.at(0), pattern(qsizetype(piled) << 20)));
    QTest::qWait(300);
    QCOMPARE(m_server->mayStartReply(otherNumber, MessageServer::ReplySize::Large), largeToOther);
    QCOMPARE(m_server->mayStartReply(otherNumber), smallToOther);
}

void TestTransport::fatalTlsErrorCloses_data()
{
    QTest::addColumn<QByteArray>("record"); // written under TLS, straight onto the wire
    QTest::newRow("forged application data") << QByteArray::fromHex("1703030020") + QByteArray(32, '\x5a');
    QTest::newRow("a record longer than TLS allows") << QByteArray::fromHex("1703034801") + QByteArray(64, '\x01');
    QTest::newRow("an alert in clear text") << QByteArray::fromHex("15030300020228");
}

// A record TLS cannot take ends the session: the server closes the connection at once, not when
// its clock for an unfinished message runs out.
void TestTransport::fatalTlsErrorCloses()
{
    QFETCH(QByteArray, record);
    m_server->close();
    m_server->setLimits(ConnectionLimits{.messageTimeout = std::chrono::milliseconds(60000)});
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    QSslSocket desk;
    QVERIFY(tlstesting::connect(desk, m_server->serverPort()));
    QTRY_COMPARE(m_log->connected.size(), 1);
    QTcpSocket *wire = desk.findChild<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(wire);
    wire->write(record);
    wire->flush();
    QTRY_COMPARE_WITH_TIMEOUT(m_log->disconnected.size(), 1, 5000);
    QVERIFY(m_log->messages.isEmpty());
}

void TestTransport::pinnedFingerprint_data()
{
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("accepted");
    const QString own = tls::fingerprint(tlstesting::identity().certificate);
    QTest::newRow("nothing pinned") << QString() << true;
    QTest::newRow("the server's own") << own << true;
    QTest::newRow("typed in lower case without colons") << QString(own).remove(u':').toLower() << true;
    QTest::newRow("another server's") << tls::fingerprint(tlstesting::otherIdentity().certificate) << false;
    QTest::newRow("not a fingerprint") << u"12:34"_s << false;
}

// A desk that pinned another certificate stops before it sends anything.
void TestTransport::pinnedFingerprint()
{
    QFETCH(QString, expected);
    QFETCH(bool, accepted);
    MessageClient client;
    client.setExpectedFingerprint(expected);
    QCOMPARE(connectAndWait(client, u"127.0.0.1"_s, m_server->serverPort()), accepted);
    QCOMPARE(client.isConnected(), accepted);
    QCOMPARE(client.failure(), accepted ? MessageClient::Failure::None : MessageClient::Failure::OtherCertificate);
    QCOMPARE(client.serverFingerprint(), tls::fingerprint(tlstesting::identity().certificate));
    if (!accepted) {
        QVERIFY(!client.send("must not go"));
        QTRY_COMPARE(m_log->disconnected.size(), m_log->connected.size());
        QTest::qWait(100);
        QVERIFY(m_log->messages.isEmpty());
    }
}

// Listening again after a close, with another identity: desks see the new certificate, not the
// one the connections of the first listener were made with.
void TestTransport::listenAgainWithAnotherIdentity()
{
    MessageClient before;
    QVERIFY(connectClient(before) != 0);
    m_server->close();
    m_server->setIdentity(tlstesting::otherIdentity());
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    MessageClient after;
    QVERIFY(connectClient(after) != 0);
    QCOMPARE(after.serverFingerprint(), tls::fingerprint(tlstesting::otherIdentity().certificate));
    QVERIFY(after.send("still heard"));
    QTRY_COMPARE(m_log->messages.size(), 1);
}

QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
