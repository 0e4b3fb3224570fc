// Another desk's answer time and the server program's memory while one desk floods it without
// reading replies, beside the floor: the same desk's answer time with no flooding desk.
// Arguments: awards in the database (50000, a reply of about 2.5 MB), seconds per phase (10).
#include "hostiledesk.h"
#include "systemrequests.h"
#include "systemrun.h"
#include "testclient.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString User = u"张三"_s;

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

Answers askFor(TestClient &desk, int seconds)
{
    Answers answers;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000LL) {
        QElapsedTimer asked;
        asked.start();
        if (desk.ask(sysreq::nameList(), 60000) == User + u"##"_s)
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int awards = argc > 1 ? QByteArray(argv[1]).toInt() : 50000;
    const int seconds = argc > 2 ? QByteArray(argv[2]).toInt() : 10;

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
    int failures = floor.unanswered;
    for (const auto &flood : floods) {
        const qint64 before = run.serverResidentKib();
        {
            HostileDesk hostile;
            if (!hostile.connectTo(port, flood.login))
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
    return failures == 0 ? 0 : 1;
}
