// Another desk's answer time and the server program's memory while one desk floods it without
// reading replies, beside the floor: the same desk's answer time with no flooding desk. Then one
// computer with all the connections it may hold, each queuing reads of the whole award table,
// and many computers holding unfinished messages: the other desk's 读工作类别 and the memory
// during the attack and once the attackers left. Last, one machine speaking from 24 addresses,
// 2 connections each, each asking once for an award table of about 9.6 MB and reading nothing:
// the server's peak memory and the other desk's 读姓名表.
// Arguments: awards in the database (50000, a reply of about 2.5 MB), seconds per phase (10), and
// "addresses" to run only the last phase.
#include "framing.h"
#include "gbk.h"
#include "hostiledesk.h"
#include "systemrequests.h"
#include "systemrun.h"
#include "testclient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString User = u"张三"_s;
constexpr int ConnectionsPerComputer = 32;
constexpr int ReadsPerConnection = 10;
constexpr int StallingComputers = 10;
constexpr int StallersPerComputer = 30;
constexpr qint64 SettleMs = 60000;
constexpr int ManyAddresses = 24;
constexpr int ConnectionsPerAddress = 2;
constexpr int LargeTableAwards = 146000; // a reply of about 9.6 MB

struct Answers
{
    std::vector<double> milliseconds;
    int unanswered = 0;

    double percentile(double p) const
    {
        if (milliseconds.empty())
            return 0;
        std::vector<double> sorted = milliseconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * double(sorted.size())))];
    }
};

Answers askFor(TestClient &desk, int seconds, const QString &request = sysreq::nameList(),
               const QString &expected = User + u"##"_s)
{
    Answers answers;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000LL) {
        QElapsedTimer asked;
        asked.start();
        if (desk.ask(request, 60000) == expected)
            answers.milliseconds.push_back(double(asked.nsecsElapsed()) / 1e6);
        else
            ++answers.unanswered;
    }
    return answers;
}

void report(const char *phase, const Answers &answers, const Answers &floor, const SystemRun &run)
{
    std::printf("%s: other desk answered p50 %.2f ms, p99 %.2f ms (%zu answers, %d unanswered); p99 ratio to floor "
                "%.1f; server resident %lld KiB, peak %lld KiB\n",
                phase, answers.percentile(0.50), answers.percentile(0.99), answers.milliseconds.size(),
                answers.unanswered, answers.percentile(0.99) / std::max(floor.percentile(0.99), 1e-3),
                static_cast<long long>(run.serverResidentKib()), static_cast<long long>(run.serverPeakResidentKib()));
}

QHostAddress computer(int number)
{
    return QHostAddress(u"127.0.0.%1"_s.arg(number));
}

// Waits up to SettleMs for the server's memory to come within 50 MiB of `before`.
void reportSettled(const char *phase, const SystemRun &run, qint64 before)
{
    QElapsedTimer clock;
    clock.start();
    while (run.serverResidentKib() >= before + 50 * 1024 && clock.elapsed() < SettleMs)
        QTest::qWait(500);
    std::printf("  %s: server resident %lld KiB %.0f s after they left (before they came: %lld KiB)\n", phase,
                static_cast<long long>(run.serverResidentKib()), double(clock.elapsed()) / 1000.0,
                static_cast<long long>(before));
}

// One computer with all the connections it may hold, each logged in and queuing reads of the
// whole award table, reading nothing; the other desk asks 读工作类别.
int manyConnectionsOfOneComputer(SystemRun &run, quint16 port, TestClient &desk, int seconds)
{
    const QString categories = desk.ask(sysreq::workCategories());
    const Answers quiet = askFor(desk, seconds, sysreq::workCategories(), categories);
    report("floor, 读工作类别 with no attack", quiet, quiet, run);
    const qint64 before = run.serverResidentKib();
    Answers answers;
    {
        std::vector<std::unique_ptr<HostileDesk>> hostile;
        for (int i = 0; i < ConnectionsPerComputer; ++i) {
            hostile.push_back(std::make_unique<HostileDesk>());
            if (!hostile.back()->connectTo(port, sysreq::login(User, u"zs"_s), computer(5)))
                return 1;
        }
        const QByteArray reads = framing::frame(gbk::encode(sysreq::readAwards())).repeated(ReadsPerConnection);
        for (const auto &connection : hostile)
            connection->writeRaw(reads);
        answers = askFor(desk, seconds, sysreq::workCategories(), categories);
        report("one computer, 32 connections each queuing 10 查询奖励全表, reading nothing; 读工作类别", answers, quiet,
               run);
    }
    reportSettled("32 connections", run, before);
    // Requests they had queued are still carried out (their replies go nowhere); wait for that
    // before the next phase.
    QElapsedTimer clock;
    clock.start();
    while (askFor(desk, 2, sysreq::workCategories(), categories).percentile(0.99) > 3 * quiet.percentile(0.99) &&
           clock.elapsed() < 3 * SettleMs) {
    }
    std::printf("  32 connections: their queued requests worked off %.0f s after they left\n",
                double(clock.elapsed()) / 1000.0);
    return quiet.unanswered + answers.unanswered;
}

// Many computers each holding all but the last byte of the largest message, until they leave.
int unfinishedMessages(SystemRun &run, quint16 port, TestClient &desk, int seconds)
{
    const qint64 before = run.serverResidentKib();
    std::vector<std::unique_ptr<HostileDesk>> stallers;
    for (int i = 0; i < StallingComputers * StallersPerComputer; ++i) {
        stallers.push_back(std::make_unique<HostileDesk>());
        if (!stallers.back()->connectTo(port, {}, computer(10 + i / StallersPerComputer)))
            return 1;
    }
    const QByteArray almost = framing::frame(QByteArray(framing::ServerRequestLimit, 'x')).chopped(1);
    for (const auto &staller : stallers)
        staller->writeRaw(almost);
    const Answers answers = askFor(desk, seconds);
    std::printf("300 connections from 10 computers holding 1 MiB - 1 of a message: server resident %lld KiB, "
                "before %lld KiB\n",
                static_cast<long long>(run.serverResidentKib()), static_cast<long long>(before));
    stallers.clear();
    reportSettled("300 unfinished messages", run, before);
    return answers.unanswered;
}

// A server of its own with a large award table; the readers come from 127.0.1.x.
int manyAddresses(int seconds)
{
    SystemRun run;
    QStringList names;
    names.reserve(LargeTableAwards);
    for (int i = 0; i < LargeTableAwards; ++i)
        names.append(u"奖励%1"_s.arg(i));
    const quint16 port =
        run.setupError().isEmpty() && run.addStaff(User, u"zs"_s) && run.addAwards(User, names) ? run.startServer() : 0;
    TestClient desk;
    if (port == 0 || !desk.connectTo(port))
        return 1;
    desk.ask(sysreq::login(User, u"zs"_s));
    const qint64 reply = gbk::encode(desk.ask(sysreq::readAwards(), 60000)).size();
    const Answers quiet = askFor(desk, seconds);
    report("floor, 读姓名表 beside an award table of its own", quiet, quiet, run);
    std::printf("  one award table: %lld bytes\n", static_cast<long long>(reply));
    const qint64 before = run.serverResidentKib();
    Answers answers;
    {
        std::vector<std::unique_ptr<HostileDesk>> readers;
        for (int i = 0; i < ManyAddresses * ConnectionsPerAddress; ++i) {
            readers.push_back(std::make_unique<HostileDesk>());
            if (!readers.back()->connectTo(port, sysreq::login(User, u"zs"_s),
                                           QHostAddress(u"127.0.1.%1"_s.arg(1 + i / ConnectionsPerAddress))))
                return 1;
        }
        const QByteArray read = framing::frame(gbk::encode(sysreq::readAwards()));
        for (const auto &reader : readers)
            reader->writeRaw(read);
        answers = askFor(desk, seconds);
        report("24 addresses, 2 connections each asking once for the award table, reading nothing; 读姓名表", answers,
               quiet, run);
    }
    reportSettled("24 addresses", run, before);
    return quiet.unanswered + answers.unanswered;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int awards = argc > 1 ? QByteArray(argv[1]).toInt() : 50000;
    const int seconds = argc > 2 ? QByteArray(argv[2]).toInt() : 10;
    if (argc > 3 && QByteArray(argv[3]) == "addresses") // that phase alone, on a server of its own
        return manyAddresses(seconds) == 0 ? 0 : 1;

    SystemRun run;
    QStringList names;
    for (int i = 0; i < awards; ++i)
        names.append(u"奖励%1"_s.arg(i));
    const quint16 port = run.setupError().isEmpty() && run.addStaff(User, u"zs"_s) && run.addAwards(User, names)
                             ? run.startServer()
                             : 0;
    TestClient desk;
    if (port == 0 || !desk.connectTo(port)) {
        std::fprintf(stderr, "cannot start the server: %s\n", qPrintable(run.setupError()));
        return 1;
    }
    std::printf("%d awards, %d s per phase; the other desk asks 读姓名表 and waits for each answer\n", awards, seconds);
    const Answers floor = askFor(desk, seconds);
    report("floor, no flooding desk", floor, floor, run);
    // Before the floods below: a desk they leave behind, held back, is noticed late.
    int failures = floor.unanswered + manyConnectionsOfOneComputer(run, port, desk, seconds);

    const struct
    {
        const char *phase;
        QString login;
        QString request;
    } floods[] = {
        {"one desk pipelining 查询奖励全表 (logged in), reading nothing", sysreq::login(User, u"zs"_s),
         sysreq::readAwards()},
        {"one desk pipelining 读工作类别 (no login), reading nothing", QString(), sysreq::workCategories()},
    };
    for (const auto &flood : floods) {
        const qint64 before = run.serverResidentKib();
        {
            HostileDesk hostile;
            if (!hostile.connectTo(port, flood.login, computer(2)))
                return 1;
            hostile.flood(flood.request);
            const Answers answers = askFor(desk, seconds);
            report(flood.phase, answers, floor, run);
            std::printf("  flooding desk: %lld requests written, %s\n", static_cast<long long>(hostile.requestsTaken()),
                        hostile.isConnected() ? "still connected, held back" : "closed by the server");
            failures += answers.unanswered;
        }
        askFor(desk, 2); // the server notices the desk has gone
        std::printf("  after it left: server resident %lld KiB (before it came: %lld KiB)\n",
                    static_cast<long long>(run.serverResidentKib()), static_cast<long long>(before));
    }
    failures += unfinishedMessages(run, port, desk, seconds);
    failures += manyAddresses(seconds);
    return failures == 0 ? 0 : 1;
}
