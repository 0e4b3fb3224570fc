#pragma once

#include "messageclient.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A bare client for server tests: sends GBK texts, collects the replies in order.
class TestClient
{
public:
    TestClient();
    TestClient(const TestClient &) = delete;
    TestClient &operator=(const TestClient &) = delete;

    void setSecurity(MessageClient::Security security) { m_client.setSecurity(security); }

    // Connects and waits for the semester greeting, which is then kept apart from the replies.
    bool connectTo(quint16 port);
    QString greeting() const { return m_greeting; }
    QString serverFingerprint() const { return m_client.serverFingerprint(); }
    void disconnect();

    bool send(const QString &text);
    bool sendBytes(const QByteArray &bytes);

    // Waits (processing events) until `count` replies are there, then takes them, oldest first.
    // Returns fewer when they do not come within the timeout.
    QList<QByteArray> takeReplies(int count, int timeoutMs = 10000);
    QStringList takeTexts(int count, int timeoutMs = 10000);
    QString takeText(int timeoutMs = 10000);

    // True when no reply arrives within `ms`; used only to show that nothing is sent.
    bool staysQuiet(int ms = 300);

    // Sends a request and returns its one reply, or "" when none comes.
    QString ask(const QString &text, int timeoutMs = 10000);

private:
    MessageClient m_client;
    QList<QByteArray> m_replies;
    QString m_greeting;
};
