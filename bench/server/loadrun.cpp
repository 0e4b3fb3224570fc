#include "loadrun.h"

#include "blockingconnect.h"
#include "messageclient.h"
#include "messageserver.h"
#include "tlstesting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

double LoadResult::percentile(double p) const
{
    if (latenciesMs.isEmpty())
        return 0;
    const auto index = static_cast<qsizetype>(p * static_cast<double>(latenciesMs.size() - 1));
    return latenciesMs[index];
}

namespace {

struct Runner
{
    MessageClient client;
    int index = 0;
    int done = 0;
    QElapsedTimer sent;
};

void sendAll(MessageClient &client, const Operation &operation)
{
    for (const QByteArray &request : operation)
        client.send(request);
}

} // namespace

LoadResult runLoad(quint16 port, int clients, int perClient, const std::function<Operation(int client)> &setup,
                   const std::function<Operation(int client, int n)> &operation, MessageClient::Security security)
{
    std::vector<std::unique_ptr<Runner>> runners;
    QEventLoop loop;
    // Greeting and set-up replies first; a connect may deliver earlier connections' greetings.
    const int expected = setup ? 2 : 1;
    int waiting = clients;
    for (int i = 0; i < clients; ++i) {
        auto runner = std::make_unique<Runner>();
        runner->index = i;
        runner->client.setSecurity(security);
        QObject::connect(&runner->client, &MessageClient::messageReceived, &loop,
                         [got = 0, &waiting, expected, &loop]() mutable {
                             if (++got == expected && --waiting == 0)
                                 loop.quit();
                         });
        if (!connectAndWait(runner->client, u"127.0.0.1"_s, port))
            qFatal("cannot connect to port %d", port);
        if (setup)
            sendAll(runner->client, setup(i));
        runners.push_back(std::move(runner));
    }
    if (waiting > 0)
        loop.exec();
    for (auto &runner : runners)
        QObject::disconnect(&runner->client, &MessageClient::messageReceived, &loop, nullptr);

    LoadResult result;
    QElapsedTimer total;
    int unfinished = clients;
    for (auto &runner : runners) {
        Runner *r = runner.get();
        QObject::connect(&r->client, &MessageClient::messageReceived, &loop, [&, r] {
            result.latenciesMs.append(static_cast<double>(r->sent.nsecsElapsed()) / 1e6);
            if (++r->done == perClient) {
                if (--unfinished == 0)
                    loop.quit();
                return;
            }
            r->sent.start();
            sendAll(r->client, operation(r->index, r->done));
        });
    }
    total.start();
    for (auto &runner : runners) {
        runner->sent.start();
        sendAll(runner->client, operation(runner->index, 0));
    }
    loop.exec();
    result.seconds = static_cast<double>(total.nsecsElapsed()) / 1e9;
    result.operations = clients * perClient;
    std::sort(result.latenciesMs.begin(), result.latenciesMs.end());
    return result;
}

EchoServer::EchoServer()
{
    m_server.setIdentity(tlstesting::identity());
    QObject::connect(
        &m_server, &MessageServer::clientConnected, &m_server,
        [this](quint64 client) { m_server.sendToClient(client, "hello"); }, Qt::DirectConnection);
    QObject::connect(
        &m_server, &MessageServer::messageReceived, &m_server,
        [this](quint64 client, const QByteArray &message) { m_server.sendToClient(client, message); },
        Qt::DirectConnection);
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("echo server cannot listen");
}

std::pair<LoadResult, LoadResult> bestOfAlternating(int rounds, const std::function<LoadResult()> &first,
                                                    const std::function<LoadResult()> &second)
{
    std::pair<LoadResult, LoadResult> best;
    for (int round = 0; round < rounds; ++round) {
        const LoadResult a = first();
        const LoadResult b = second();
        if (a.perSecond() > best.first.perSecond())
            best.first = a;
        if (b.perSecond() > best.second.perSecond())
            best.second = b;
    }
    return best;
}

double timeBareReply(const QByteArray &reply, int runs)
{
    MessageServer server;
    server.setIdentity(tlstesting::identity());
    QObject::connect(
        &server, &MessageServer::messageReceived, &server,
        [&server, &reply](quint64 client) { server.sendToClient(client, reply); }, Qt::DirectConnection);
    if (!server.listen(QHostAddress::LocalHost, 0))
        qFatal("reply server cannot listen");
    MessageClient client;
    QEventLoop loop;
    QObject::connect(&client, &MessageClient::messageReceived, &loop, &QEventLoop::quit);
    if (!connectAndWait(client, u"127.0.0.1"_s, server.serverPort()))
        qFatal("cannot connect to the reply server");
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        client.send("x");
        loop.exec();
        times.append(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
