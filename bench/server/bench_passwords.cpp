// Cost of one stored-password hash and one verification with the server's parameters.
#include "passwords.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

static void hashPassword(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(passwords::hash(u"pelox"_s));
}
BENCHMARK(hashPassword)->Unit(benchmark::kMillisecond);

static void verifyPassword(benchmark::State &state)
{
    const QString stored = *passwords::hash(u"pelox"_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(passwords::verify(stored, u"pelox"_s));
}
BENCHMARK(verifyPassword)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
