// Cost of a strict number check over the C library conversion it wraps:
// zq_islong against bare strtol, zq_isdouble against bare strtod, each over
// the same million mixed number texts (integers of every length and sign,
// the limits of both integer ranges and beyond them, decimals, exponents,
// leading white space). A check should stay within 1.10
// times the bare call.
//
//   build/host/bench/number_bench --benchmark_repetitions=20
//       --benchmark_enable_random_interleaving=true
//
// Compare the time per pass of each pair, best by its "min" row.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/inputs.h"
#include "common/peers.h"
#include "strutil/number.h"

namespace {

const strutil_bench::NumberTexts &million() {
    static const strutil_bench::NumberTexts texts(1000000);
    return texts;
}

template <typename Pass>
void run(benchmark::State &state, Pass pass) {
    const auto &texts = million().all();
    for (auto _ : state) {
        long sum = 0;
        for (const char *s : texts) sum += pass(s);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(texts.size()));
}

void BM_IsLong(benchmark::State &state) {
    run(state, [](const char *s) { return static_cast<long>(zq_islong(s)); });
}

// The bare conversion with its end position, as the check asks for it.
void BM_Strtol(benchmark::State &state) { run(state, strutil_bench::bare_strtol); }

void BM_IsDouble(benchmark::State &state) {
    run(state, [](const char *s) { return static_cast<long>(zq_isdouble(s)); });
}

void BM_Strtod(benchmark::State &state) { run(state, strutil_bench::bare_strtod); }

// On a shared machine the fastest of several repetitions is the steadiest
// figure; it is reported beside the mean and median.
double fastest(const std::vector<double> &v) {
    return *std::min_element(v.begin(), v.end());
}

}  // namespace

#define NUMBER_BENCHMARK(fn, name) \
    BENCHMARK(fn)->Name(name)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest)

NUMBER_BENCHMARK(BM_IsLong, "IsLong/library");
NUMBER_BENCHMARK(BM_Strtol, "IsLong/strtol");
NUMBER_BENCHMARK(BM_IsDouble, "IsDouble/library");
NUMBER_BENCHMARK(BM_Strtod, "IsDouble/strtod");

BENCHMARK_MAIN();
