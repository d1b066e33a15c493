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
#include <errno.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "strutil/number.h"

namespace {

class Texts {
public:
    explicit Texts(std::size_t count) {
        std::mt19937 rng(20261222);
        auto pick = [&](unsigned n) { return rng() % n; };
        std::vector<std::size_t> offsets;
        for (std::size_t i = 0; i < count; ++i) {
            offsets.push_back(storage_.size());
            // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict)
            // on `"literal" + std::string`.
            std::string t;
            switch (pick(10)) {
                case 0: t += '-'; [[fallthrough]];
                case 1: case 2: case 3:
                    t += std::to_string(rng() % (1u << (1 + pick(31))));
                    break;
                case 4: t += std::to_string(2147483640u + pick(16)); break;
                case 5:
                    t += '-';
                    t += std::to_string(2147483640u + pick(16));
                    break;
                case 6:
                    t += std::to_string(pick(100000));
                    t += '.';
                    t += std::to_string(pick(1000));
                    break;
                case 7:
                    t += std::to_string(pick(1000));
                    t += 'e';
                    t += std::to_string(pick(400));
                    break;
                case 8:
                    t += "  ";
                    t += std::to_string(pick(1000000));
                    break;
                default:
                    t += std::to_string(4294967290u + pick(10));
                    break;
            }
            storage_.insert(storage_.end(), t.begin(), t.end());
            storage_.push_back('\0');
        }
        for (std::size_t off : offsets) texts_.push_back(storage_.data() + off);
    }
    const std::vector<const char *> &all() const { return texts_; }

private:
    std::vector<char> storage_;
    std::vector<const char *> texts_;
};

const Texts &million() {
    static const Texts texts(1000000);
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
void BM_Strtol(benchmark::State &state) {
    run(state, [](const char *s) {
        char *end;
        const long v = strtol(s, &end, 10);
        return v + (*end == '\0');
    });
}

void BM_IsDouble(benchmark::State &state) {
    run(state, [](const char *s) { return static_cast<long>(zq_isdouble(s)); });
}

void BM_Strtod(benchmark::State &state) {
    run(state, [](const char *s) {
        char *end;
        const double v = strtod(s, &end);
        return static_cast<long>(v > 0.0) + (*end == '\0');
    });
}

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
