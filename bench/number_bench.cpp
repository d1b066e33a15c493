// Speed of the number checks and conversions on the host, each over the same
// million mixed number texts (integers of every length and sign, the limits
// of both integer ranges and beyond them, decimals, exponents, leading white
// space), beside the readers a caller could use instead: the bare C library
// conversion the check once wrapped (strtol, strtod), std::from_chars
// (GCC 12 has it for double too) and fast_float::from_chars (Debian's
// libfast-float-dev, measured where its header is installed). The peers
// read from a C string, so each takes its strlen; from_chars and fast_float
// skip no white space and take no `+`, so on those texts they reject where
// the library reads, at little cost.
//
//   build/host/bench/number_bench --benchmark_repetitions=20
//       --benchmark_enable_random_interleaving=true
//
// Compare the time per pass of each pair, best by its "min" row.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#if __has_include(<fast_float/fast_float.h>)
#include <fast_float/fast_float.h>
#define STRUTIL_BENCH_FAST_FLOAT 1
#endif

#include "common/inputs.h"
#include "common/peers.h"
#include "strutil/number.h"

namespace {

const strutil_bench::NumberTexts &million() {
    static const strutil_bench::NumberTexts texts(1000000);
    return texts;
}

// The texts zq_isdouble accepts, for the conversions alone.
const std::vector<const char *> &accepted() {
    static const std::vector<const char *> texts = [] {
        std::vector<const char *> v;
        for (const char *s : million().all())
            if (zq_isdouble(s)) v.push_back(s);
        return v;
    }();
    return texts;
}

template <typename Pass>
void run(benchmark::State &state, Pass pass, const std::vector<const char *> &texts = million().all()) {
    for (auto _ : state) {
        long sum = 0;
        for (const char *s : texts) sum += pass(s);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(texts.size()));
}

// ---- peers: a verdict (and for the conversions a value) from a C string ---

long from_chars_long(const char *s) {
    long v;
    const char *end = s + std::strlen(s);
    const auto r = std::from_chars(s, end, v);
    return r.ec == std::errc() && r.ptr == end ? 1 : 0;
}

template <typename Value>
long double_verdict(const char *s, Value value) {
    double v;
    const char *end = s + std::strlen(s);
    const auto r = value(s, end, v);
    return r.ec == std::errc() && r.ptr == end ? 1 + static_cast<long>(v > 0.0) : 0;
}

long from_chars_double(const char *s) {
    return double_verdict(s, [](const char *b, const char *e, double &v) {
        return std::from_chars(b, e, v);
    });
}

#ifdef STRUTIL_BENCH_FAST_FLOAT
long fast_float_double(const char *s) {
    return double_verdict(s, [](const char *b, const char *e, double &v) {
        return fast_float::from_chars(b, e, v);
    });
}
#endif

// ---- cases -----------------------------------------------------------------

void BM_IsLong(benchmark::State &state) {
    run(state, [](const char *s) { return static_cast<long>(zq_islong(s)); });
}
void BM_Strtol(benchmark::State &state) { run(state, strutil_bench::bare_strtol); }
void BM_FromCharsLong(benchmark::State &state) { run(state, from_chars_long); }

void BM_IsDouble(benchmark::State &state) {
    run(state, [](const char *s) { return static_cast<long>(zq_isdouble(s)); });
}
void BM_Strtod(benchmark::State &state) { run(state, strutil_bench::bare_strtod); }
void BM_FromCharsDouble(benchmark::State &state) { run(state, from_chars_double); }
#ifdef STRUTIL_BENCH_FAST_FLOAT
void BM_FastFloat(benchmark::State &state) { run(state, fast_float_double); }
#endif

// The check, then the conversion of every text it accepts, as a caller
// converts (zq_todouble demands an accepted text).
void BM_ToDouble(benchmark::State &state) {
    run(state, [](const char *s) {
        return zq_isdouble(s) ? 1 + static_cast<long>(zq_todouble(s) > 0.0) : 0;
    });
}
// The conversion alone, on the texts it takes, and its peers on the same.
void BM_ToDoubleOnly(benchmark::State &state) {
    run(state, [](const char *s) { return static_cast<long>(zq_todouble(s) > 0.0); },
        accepted());
}
void BM_StrtodAccepted(benchmark::State &state) {
    run(state, strutil_bench::bare_strtod, accepted());
}
#ifdef STRUTIL_BENCH_FAST_FLOAT
void BM_FastFloatAccepted(benchmark::State &state) {
    run(state, fast_float_double, accepted());
}
#endif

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
NUMBER_BENCHMARK(BM_FromCharsLong, "IsLong/std_from_chars");
NUMBER_BENCHMARK(BM_IsDouble, "IsDouble/library");
NUMBER_BENCHMARK(BM_Strtod, "IsDouble/strtod");
NUMBER_BENCHMARK(BM_FromCharsDouble, "IsDouble/std_from_chars");
#ifdef STRUTIL_BENCH_FAST_FLOAT
NUMBER_BENCHMARK(BM_FastFloat, "IsDouble/fast_float");
#endif
NUMBER_BENCHMARK(BM_ToDouble, "CheckThenToDouble/library");
NUMBER_BENCHMARK(BM_ToDoubleOnly, "ToDouble/library");
NUMBER_BENCHMARK(BM_StrtodAccepted, "ToDouble/strtod");
#ifdef STRUTIL_BENCH_FAST_FLOAT
NUMBER_BENCHMARK(BM_FastFloatAccepted, "ToDouble/fast_float");
#endif

BENCHMARK_MAIN();
