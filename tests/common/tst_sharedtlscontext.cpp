/*
 * Tests that a SharedTlsContext makes every server-side TLS socket of a listener use one context.
 * SharingListener hands each socket to adopt() as soon as it is made, and hands it to begun() when
 * its handshake starts. Desk is a client socket that connects at once but starts encryption only
 * when asked. One test runs the handshakes one after another, or only after all four sockets
 * exist, and then compares each accepted socket's context with the first one's. The other test
 * checks that after forget() a listener with another identity presents its own certificate.
 */
#include "sharedtlscontext.h"
#include "tlstesting.h"

#include <QPointer>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>

#include <QtNetwork/private/qsslsocket_p.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Greeting = "hello";

// A listener wired as the server's: every socket it makes is offered the shared context, and the
// first handshake's context is kept. Greets each connection once its handshake is done.
class SharingListener final : public QSslServer
{
public:
    SharingListener(SharedTlsContext &context, const tls::Identity &identity) : m_context(context)
    {
        setSslConfiguration(tls::serverConfiguration(identity));
        connect(this, &QSslServer::startedEncryptionHandshake, this,
                [this](QSslSocket *socket) { m_context.begun(socket, this); });
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                // nextPendingConnection yields a QTcpSocket, so it is cast back; QPointer entries
                // turn null if a socket is deleted before the checks.
                accepted.append(qobject_cast<QSslSocket *>(socket));
                socket->write(Greeting);
            }
        });
    }

    QList<QPointer<QSslSocket>> accepted;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        QSslServer::incomingConnection(descriptor);
        // The base call creates the socket as a child, and the newest child is taken to be it;
        // qobject_cast gives null for any other kind of child, and then nothing is adopted.
        if (auto *socket = qobject_cast<QSslSocket *>(children().value(children().size() - 1)))
            m_context.adopt(socket);
    }

private:
    SharedTlsContext &m_context;
};

// A desk's side; the handshake starts when told, so several can be accepted before any begins.
struct Desk
{
    std::unique_ptr<QSslSocket> socket = std::make_unique<QSslSocket>();
    QByteArray received;

    explicit Desk(quint16 port)
    {
        socket->setSslConfiguration(tls::clientConfiguration());
        // Data is appended as it arrives, so greeted() is false until the whole greeting is in,
        // and also false if anything beyond it arrives.
        QObject::connect(socket.get(), &QSslSocket::readyRead, socket.get(), [this] { received += socket->readAll(); });
        socket->connectToHost(u"127.0.0.1"_s, port);
    }
    bool startHandshake()
    {
        // startClientEncryption needs an established TCP connection; qWaitFor runs the event loop
        // until connected or its default timeout, and false fails the caller's QVERIFY.
        if (!QTest::qWaitFor([this] { return socket->state() == QAbstractSocket::ConnectedState; }))
            return false;
        socket->startClientEncryption();
        return true;
    }
    bool greeted() const { return received == Greeting; }
};

} // namespace

class TestSharedTlsContext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handshakesShareOneContext_data();
    void handshakesShareOneContext();
    void forgottenForAnotherIdentity();
};

void TestSharedTlsContext::handshakesShareOneContext_data()
{
    QTest::addColumn<bool>("acceptAllFirst");
    QTest::newRow("one handshake after another") << false;
    QTest::newRow("all accepted before any handshake began") << true;
}

// Every connection completes its handshake and talks, and all of them hold one context.
void TestSharedTlsContext::handshakesShareOneContext()
{
    QFETCH(bool, acceptAllFirst);
    constexpr int Desks = 4;
    SharedTlsContext context;
    SharingListener listener(context, tlstesting::identity());
    QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
    std::vector<std::unique_ptr<Desk>> desks;
    for (int i = 0; i < Desks; ++i) {
        desks.push_back(std::make_unique<Desk>(listener.serverPort()));
        if (!acceptAllFirst) {
            QVERIFY(desks.back()->startHandshake());
            QTRY_VERIFY(desks.back()->greeted());
        }
    }
    if (acceptAllFirst) {
        // All four server sockets must exist as direct children, each already passed to adopt(),
        // before any handshake starts; this is the case where no first context exists yet at
        // adoption time.
        QTRY_COMPARE(listener.findChildren<QSslSocket *>(Qt::FindDirectChildrenOnly).size(), Desks);
        for (const auto &desk : desks)
            QVERIFY(desk->startHandshake());
        for (const auto &desk : desks)
            QTRY_VERIFY(desk->greeted());
    }
    QCOMPARE(listener.accepted.size(), Desks);
    // Contexts are compared by raw pointer, so equality means one shared object, not merely equal
    // settings.
    const std::shared_ptr<QSslContext> first = QSslSocketPrivate::sslContext(listener.accepted.first());
    QVERIFY(first);
    for (const QPointer<QSslSocket> &socket : std::as_const(listener.accepted))
        QCOMPARE(QSslSocketPrivate::sslContext(socket).get(), first.get());
}

// A listener with another identity after the first one's went shows its own certificate.
void TestSharedTlsContext::forgottenForAnotherIdentity()
{
    SharedTlsContext context;
    auto listener = std::make_unique<SharingListener>(context, tlstesting::identity());
    QVERIFY(listener->listen(QHostAddress::LocalHost, 0));
    Desk first(listener->serverPort());
    QVERIFY(first.startHandshake());
    QTRY_VERIFY(first.greeted());
    // The old listener and its sockets go before forget(), so nothing still refers to the first
    // context.
    listener.reset();
    context.forget();

    listener = std::make_unique<SharingListener>(context, tlstesting::otherIdentity());
    QVERIFY(listener->listen(QHostAddress::LocalHost, 0));
    Desk second(listener->serverPort());
    QVERIFY(second.startHandshake());
    QTRY_VERIFY(second.greeted());
    // The certificate shown can only be the other identity's if the new handshake did not reuse
    // the first listener's context.
    QCOMPARE(second.socket->peerCertificate(), tlstesting::otherIdentity().certificate);
}

QTEST_GUILESS_MAIN(TestSharedTlsContext)
#include "tst_sharedtlscontext.moc"
