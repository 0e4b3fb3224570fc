// How fast the server program's log grows while desks without a login make it refuse as fast as
// they can, beside the floor: what the log would take if it kept a line for every refusal (the
// refusals counted by the flooding desks, times the length of a refusal line it did keep).
// Arguments: connections (8), seconds per flood (10).
#include "gbk.h"
#include "systemrequests.h"
#include "systemrun.h"
#include "testclient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString User = u"张三"_s;
constexpr int InFlight = 8; // a desk's share of the server's queue

qint64 logBytes(const SystemRun &run)
{
    qint64 bytes = 0;
    const QDir folder(run.filePath(u"server/log"_s));
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files))
        bytes += file.size();
    return bytes;
}

// Every desk keeps a few requests in flight and takes their replies; the refusals among them.
qint64 flood(std::vector<std::unique_ptr<TestClient>> &desks, const QString &request, int seconds)
{
    qint64 refused = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000LL) {
        for (auto &desk : desks) {
            for (int i = 0; i < InFlight; ++i)
                desk->send(request);
        }
        for (auto &desk : desks) {
            for (const QString &reply : desk->takeTexts(InFlight))
                refused += reply.startsWith(u"操作被拒绝："_s) ? 1 : 0;
        }
    }
    return refused;
}

double meanRefusalLine(const SystemRun &run)
{
    qint64 bytes = 0;
    int lines = 0;
    for (const QString &line : run.logLines()) {
        if (line.contains(u" ◆拒绝："_s)) {
            bytes += gbk::encode(line).size() + 2; // as the file holds it, with CR LF
            ++lines;
        }
    }
    return lines > 0 ? double(bytes) / lines : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int connections = argc > 1 ? QByteArray(argv[1]).toInt() : 8;
    const int seconds = argc > 2 ? QByteArray(argv[2]).toInt() : 10;

    const struct
    {
        const char *name;
        QString request;
    } floods[] = {
        {"refused 读工作类别 of a 400-character table",
         u"读工作类别@@%1@@@@@@select * from 工作类别表"_s.arg(QString(400, u'x'))},
        {"wrong logins from an address shut out", sysreq::login(User, u"wrong"_s)},
    };
    std::printf("%d connections without a login, %d s per flood\n", connections, seconds);
    for (const auto &each : floods) {
        // A server of its own for each flood: its computer's share of refusal lines is new.
        SystemRun run;
        const quint16 port = run.setupError().isEmpty() && run.addStaff(User, u"zs"_s) ? run.startServer() : 0;
        if (port == 0) {
            std::fprintf(stderr, "cannot start the server: %s\n", qPrintable(run.setupError()));
            return 1;
        }
        std::vector<std::unique_ptr<TestClient>> desks;
        for (int i = 0; i < connections; ++i) {
            desks.push_back(std::make_unique<TestClient>());
            if (!desks.back()->connectTo(port))
                return 1;
        }
        const qint64 before = logBytes(run);
        QElapsedTimer clock;
        clock.start();
        const qint64 refused = flood(desks, each.request, seconds);
        const double elapsed = double(clock.elapsed()) / 1000.0;
        const double grew = double(logBytes(run) - before) / 1024.0 / elapsed;
        const double unbounded = double(refused) * meanRefusalLine(run) / 1024.0 / elapsed;
        std::printf("%s: log grew %.2f KB/s; %.0f refusals/s; floor: a line for each refusal %.1f KB/s\n", each.name,
                    grew, double(refused) / elapsed, unbounded);
        if (!run.stopServer())
            return 1;
    }
    return 0;
}
