// What TLS costs on the wire: round trips of an in-process server core over TLS beside the same
// core's plain listener (the floor), and the time one connection takes to be ready, both ways.
#include "blockingconnect.h"
#include "loadrun.h"

#include "gbk.h"
#include "messageclient.h"
#include "testserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString WorkCategories = u"读工作类别@@工作类别表@@@@@@select * from 工作类别表"_s;

// Median milliseconds from connect to the greeting, one connection at a time.
double connectionTime(quint16 port, MessageClient::Security security, int runs)
{
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        MessageClient client;
        client.setSecurity(security);
        QEventLoop loop;
        QObject::connect(&client, &MessageClient::messageReceived, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        if (!connectAndWait(client, u"127.0.0.1"_s, port))
            qFatal("cannot connect to port %d", port);
        loop.exec();
        times.append(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        client.disconnectFromServer();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void print(const char *name, const LoadResult &result)
{
    std::printf("%-34s %9.0f req/s   p50 %7.3f ms   p99 %7.3f ms\n", name, result.perSecond(), result.percentile(0.5),
                result.percentile(0.99));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"TLS round trips and connection set-up beside plain ones"_s);
    parser.addHelpOption();
    const QCommandLineOption clients(u"clients"_s, u"connections"_s, u"N"_s, u"50"_s);
    const QCommandLineOption requests(u"requests"_s, u"round trips per connection"_s, u"N"_s, u"200"_s);
    const QCommandLineOption connects(u"connects"_s, u"connections timed one by one"_s, u"N"_s, u"200"_s);
    parser.addOptions({clients, requests, connects});
    parser.process(app);
    const int clientCount = parser.value(clients).toInt();
    const int perClient = parser.value(requests).toInt();

    TestServer server;
    server.allowPlainConnections();
    if (!server.liftConnectionCap() || !server.start())
        qFatal("server does not start: %s", qPrintable(server.core().errorString()));
    const quint16 plainPort = server.core().plainPort();

    const QByteArray request = gbk::encode(WorkCategories);
    const auto operation = [&](int, int) { return Operation{request}; };
    std::printf("%d connections, %d round trips each\n", clientCount, perClient);
    const auto [tls, plain] = bestOfAlternating(
        3, [&] { return runLoad(server.port(), clientCount, perClient, {}, operation); },
        [&] { return runLoad(plainPort, clientCount, perClient, {}, operation, MessageClient::Security::Plain); });
    print("读工作类别 round trips, TLS", tls);
    print("  floor: the same, plain", plain);
    std::printf("%-34s %9.2f\n", "  TLS/plain time ratio", plain.perSecond() / tls.perSecond());

    const int runs = parser.value(connects).toInt();
    const double tlsMs = connectionTime(server.port(), MessageClient::Security::Tls, runs);
    const double plainMs = connectionTime(plainPort, MessageClient::Security::Plain, runs);
    std::printf("connection to greeting, TLS         %8.3f ms\n", tlsMs);
    std::printf("  floor: the same, plain            %8.3f ms   handshake %.3f ms   ratio %.2f\n", plainMs,
                tlsMs - plainMs, tlsMs / plainMs);
    return 0;
}
