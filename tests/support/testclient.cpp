/*
 * Wraps a MessageClient so server tests can talk in GBK text. Every message received is queued in
 * arrival order; connectTo takes the first one as the greeting, and the take methods pull replies
 * off the front of that queue, running an event loop until enough have come. Replies that arrive
 * before anyone asks for them stay queued, so a later take sees them first.
 */
#include "testclient.h"

#include "blockingconnect.h"
#include "gbk.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

TestClient::TestClient()
{
    // The context object is m_client, so the queue stops filling once the client is gone.
    QObject::connect(&m_client, &MessageClient::messageReceived, &m_client,
                     [this](const QByteArray &message) { m_replies.append(message); });
}

bool TestClient::connectTo(quint16 port)
{
    if (!connectAndWait(m_client, u"127.0.0.1"_s, port))
        return false;
    const QList<QByteArray> greeting = takeReplies(1);
    if (greeting.isEmpty())
        return false;
    m_greeting = gbk::decodeLenient(greeting.first());
    return true;
}

void TestClient::disconnect()
{
    m_client.disconnectFromServer();
}

bool TestClient::send(const QString &text)
{
    return m_client.send(gbk::encode(text));
}

bool TestClient::sendBytes(const QByteArray &bytes)
{
    return m_client.send(bytes);
}

// An event loop rather than a polling wait: large replies flow without pauses.
QList<QByteArray> TestClient::takeReplies(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Stops as soon as the connection is lost, so a closed server yields fewer replies at once
    // instead of waiting out the deadline.
    while (m_replies.size() < count && m_client.isConnected() && !deadline.hasExpired()) {
        QEventLoop loop;
        QObject::connect(&m_client, &MessageClient::messageReceived, &loop, &QEventLoop::quit);
        QObject::connect(&m_client, &MessageClient::connectionLost, &loop, &QEventLoop::quit);
        // Each pass uses a fresh loop bounded by the time left, so the whole wait stays within
        // timeoutMs however many messages arrive in between.
        QTimer::singleShot(deadline.remainingTime(), &loop, &QEventLoop::quit);
        loop.exec();
    }
    // mid clamps to what is queued: asking for 3 with 1 queued returns that 1 and leaves the queue
    // empty.
    const QList<QByteArray> taken = m_replies.mid(0, count);
    m_replies.remove(0, taken.size());
    return taken;
}

QStringList TestClient::takeTexts(int count, int timeoutMs)
{
    QStringList texts;
    for (const QByteArray &reply : takeReplies(count, timeoutMs))
        texts.append(gbk::decodeLenient(reply));
    return texts;
}

QString TestClient::takeText(int timeoutMs)
{
    const QStringList texts = takeTexts(1, timeoutMs);
    return texts.isEmpty() ? QString() : texts.first();
}

bool TestClient::staysQuiet(int ms)
{
    QTest::qWait(ms);
    // Replies that arrived earlier and were never taken also make this false.
    return m_replies.isEmpty();
}

QString TestClient::ask(const QString &text, int timeoutMs)
{
    send(text);
    return takeText(timeoutMs);
}
