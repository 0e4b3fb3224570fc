// 读工作类别 round trips of server programs run as processes, one after the other in one run:
// this build's server first, as the floor, then each program given (e.g. the Windows server.exe
// under Wine through tests/windows/wine-program), beside it as a ratio of rates.
//   bench_programs [--clients N] [--requests N] [PROGRAM...]
#include "loadrun.h"
#include "serverprocess.h"

#include "gbk.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString WorkCategories = u"读工作类别@@工作类别表@@@@@@select * from 工作类别表"_s;

std::optional<LoadResult> roundTrips(ServerProcess &server, int clients, int perClient)
{
    if (const QString error = server.start(); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return std::nullopt;
    }
    const QByteArray request = gbk::encode(WorkCategories);
    return runLoad(server.port(), clients, perClient, {}, [&](int, int) { return Operation{request}; });
}

void print(const QString &label, const LoadResult &result, double floorPerSecond)
{
    std::printf("读工作类别 round trips, %-28s %9.0f req/s   p50 %7.3f ms   p99 %7.3f ms   floor/this %.2f\n",
                qPrintable(label), result.perSecond(), result.percentile(0.5), result.percentile(0.99),
                result.perSecond() > 0 ? floorPerSecond / result.perSecond() : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption clientsOption(u"clients"_s, u"connections"_s, u"N"_s, u"20"_s);
    const QCommandLineOption requestsOption(u"requests"_s, u"requests per connection"_s, u"N"_s, u"100"_s);
    parser.addOptions({clientsOption, requestsOption});
    parser.addPositionalArgument(u"program"_s, u"other server programs to measure beside this build's"_s);
    parser.process(application);
    const int clients = parser.value(clientsOption).toInt();
    const int perClient = parser.value(requestsOption).toInt();

    ServerProcess own;
    const std::optional<LoadResult> floor = roundTrips(own, clients, perClient);
    if (!floor)
        return 1;
    own.stop();
    print(u"this build's server"_s, *floor, floor->perSecond());
    int status = 0;
    for (const QString &program : parser.positionalArguments()) {
        ServerProcess other(program);
        const std::optional<LoadResult> result = roundTrips(other, clients, perClient);
        if (result)
            print(program.section(u'/', -1), *result, floor->perSecond());
        else
            status = 1;
    }
    return status;
}
