#pragma once

#include "messageclient.h"
#include "messageserver.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <utility>

// One operation of a client: the requests sent back to back, answered by exactly one reply
// (the last request's).
using Operation = QList<QByteArray>;

struct LoadResult
{
    int operations = 0;
    double seconds = 0;
    QList<double> latenciesMs; // sorted

    double perSecond() const { return seconds > 0 ? operations / seconds : 0; }
    double percentile(double p) const;
};

// Sends `setup` on every connection (each answered by one reply), then lets every client run
// `perClient` operations in a closed loop: the next one leaves when the last reply came in.
LoadResult runLoad(quint16 port, int clients, int perClient, const std::function<Operation(int client)> &setup,
                   const std::function<Operation(int client, int n)> &operation,
                   MessageClient::Security security = MessageClient::Security::Tls);

// A bare echo server over the same transport, for the floor of a round trip: greets, then sends
// every message back as it came.
class EchoServer final
{
public:
    EchoServer();
    quint16 port() const { return m_server.serverPort(); }

private:
    MessageServer m_server;
};

// Alternating runs of two loads, the best of each kept, so a burst of other work on the machine
// hits both alike.
std::pair<LoadResult, LoadResult> bestOfAlternating(int rounds, const std::function<LoadResult()> &first,
                                                    const std::function<LoadResult()> &second);

// Milliseconds (median) for a short request answered by `reply`, prepared beforehand, over the
// same transport: the floor of sending a large reply.
double timeBareReply(const QByteArray &reply, int runs);
