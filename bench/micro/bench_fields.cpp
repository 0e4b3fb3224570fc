#include "fields.h"
#include "gbk.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// An award reply of 10,000 rows, eight values each followed by "$$", mostly two-byte characters.
const QByteArray &awardReply()
{
    static const QByteArray reply = [] {
        QString text;
        for (int row = 0; row < 10000; ++row) {
            text += QString::number(row + 1) + u"$$张三$$教导处主任$$优秀教师奖$$一等奖$$300$$2017A$$李四$$"_s;
        }
        return gbk::encode(text);
    }();
    return reply;
}

void splitFieldsGbk(benchmark::State &state)
{
    const QByteArray &reply = awardReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(fields::splitFields(reply, "$$"));
    state.SetBytesProcessed(state.iterations() * reply.size());
}

// The floor: cutting at every "$$" with a plain byte search that ignores character boundaries.
void splitPlainBytes(benchmark::State &state)
{
    const QByteArray &reply = awardReply();
    for (auto _ : state) {
        QList<QByteArray> parts;
        qsizetype start = 0;
        for (qsizetype at = reply.indexOf("$$"); at >= 0; at = reply.indexOf("$$", start)) {
            parts.append(reply.sliced(start, at - start));
            start = at + 2;
        }
        benchmark::DoNotOptimize(parts);
    }
    state.SetBytesProcessed(state.iterations() * reply.size());
}

} // namespace

BENCHMARK(splitFieldsGbk);
BENCHMARK(splitPlainBytes);
BENCHMARK_MAIN();
