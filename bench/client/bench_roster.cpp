// The roster page's two hot paths: the initials of a name, and a 2,000-line roster reply shown in
// the table. Each is printed beside its floor measured in the same run: the GBK conversion every
// initials call starts with, and cutting the reply into fields.

#include "clientcontext.h"
#include "fields.h"
#include "gbk.h"
#include "pinyin.h"
#include "protocol.h"
#include "replyrouter.h"
#include "rosterpage.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr int RosterRows = 2000;

// Three-character names spread over the GB2312 table.
QStringList sampleNames()
{
    QStringList names;
    for (int n = 0; n < 1000; ++n) {
        QByteArray gbk;
        for (int k = 0; k < 3; ++k) {
            const int index = (n * 7 + k * 2311) % (72 * 94);
            gbk.append(char(0xB0 + index / 94)).append(char(0xA1 + index % 94));
        }
        names.append(gbk::decodeLenient(gbk));
    }
    return names;
}

QByteArray rosterReply()
{
    QString text;
    for (int row = 0; row < RosterRows; ++row) {
        for (const QString &value : {QString::number(row + 1), u"张三%1"_s.arg(row), u"教导处主任"_s, u"数学组"_s,
                                     u"班主任"_s, u"2017A"_s, u"王丽华"_s, u"无"_s, QString()})
            text += value + u"◆◆"_s;
    }
    return gbk::encode(text);
}

void pinyinInitialsOfName(benchmark::State &state)
{
    const QStringList names = sampleNames();
    qsizetype at = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(pinyinInitials(names[at++ % names.size()]));
}
BENCHMARK(pinyinInitialsOfName);

void floorGbkEncodeOfName(benchmark::State &state)
{
    const QStringList names = sampleNames();
    qsizetype at = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(gbk::encode(names[at++ % names.size()]));
}
BENCHMARK(floorGbkEncodeOfName);

// Emptied, filled from the reply, scrolled to the end and painted, as a reader sees it.
void showRosterReply(benchmark::State &state)
{
    const QByteArray reply = rosterReply();
    ScriptedDialogs dialogs;
    ClientContext context(QString(), dialogs);
    RosterPage page(context);
    page.resize(1000, 700);
    page.show();
    for (auto _ : state) {
        page.clearTable();
        context.session().router().messageReceived(reply);
        page.超级列表框_名单全表->viewport()->repaint();
    }
    if (page.超级列表框_名单全表->model()->rowCount() != RosterRows)
        state.SkipWithError("the table does not hold the reply's lines");
}
BENCHMARK(showRosterReply)->Unit(benchmark::kMillisecond);

void floorSplitRosterReply(benchmark::State &state)
{
    const QByteArray reply = rosterReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(fields::splitFields(reply, proto::bytes(proto::sep::Roster)));
}
BENCHMARK(floorSplitRosterReply)->Unit(benchmark::kMillisecond);

// Prints the usual table, then each measurement over its floor, in CPU time: the machine is shared.
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            m_nanoseconds[run.benchmark_name()] = run.GetAdjustedCPUTime() * unitNanoseconds(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printRatio("pinyinInitials per name", "pinyinInitialsOfName", "floorGbkEncodeOfName");
        printRatio("2,000-line roster reply shown", "showRosterReply", "floorSplitRosterReply");
    }

private:
    static double unitNanoseconds(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1;
        }
    }

    void printRatio(const char *what, const std::string &measured, const std::string &floor) const
    {
        const auto m = m_nanoseconds.find(measured);
        const auto f = m_nanoseconds.find(floor);
        if (m == m_nanoseconds.end() || f == m_nanoseconds.end() || f->second <= 0)
            return;
        std::printf("%-32s %12.0f ns   floor %12.0f ns   ratio %8.1f\n", what, m->second, f->second,
                    m->second / f->second);
    }

    std::map<std::string, double> m_nanoseconds;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    // The initials table is compiled in: the first call pays nothing more than a later one.
    QElapsedTimer first;
    first.start();
    benchmark::DoNotOptimize(pinyinInitials(u"张"_s));
    std::printf("first pinyinInitials call %lld us\n", static_cast<long long>(first.nsecsElapsed() / 1000));

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
