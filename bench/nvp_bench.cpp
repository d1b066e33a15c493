// Scaling of parameter-list validation and lookup with the number of pairs:
// the library's scanner against the plain reading that walks from the start
// of the text to every pair, and against a plain one-pass reading.
//
//   build/host/bench/nvp_bench
//
// Compare bytes_per_second across list sizes (flat for the library) and the
// two readers at each size.
#include <string>

#include <benchmark/benchmark.h>

#include "common/inputs.h"
#include "reference/nvp_literal.h"
#include "reference/nvp_one_pass.h"
#include "strutil/nvp.h"

namespace {

using strutil_bench::make_list;

template <bool (*Valid)(const char *)>
void BM_ValidList(benchmark::State &state) {
    const std::string list = make_list(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Valid(list.c_str()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(list.size()));
}

bool library_valid(const char *s) { return nvp_valid_list(s); }
bool literal_valid(const char *s) { return strutil_ref::nvp_valid_list(s); }
bool one_pass_valid(const char *s) { return strutil_ref::one_pass::nvp_valid_list(s); }

// Looks up the last pair: the whole list is validated, then walked.
template <bool (*Find)(const char *, const char *, char *, size_t)>
void BM_FindLast(benchmark::State &state) {
    const int pairs = static_cast<int>(state.range(0));
    const std::string list = make_list(pairs);
    const std::string name = "param" + std::to_string(pairs - 1);
    char value[NVP_BUFSIZE];
    for (auto _ : state) {
        benchmark::DoNotOptimize(Find(list.c_str(), name.c_str(), value, sizeof value));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(list.size()));
}

bool library_find(const char *l, const char *n, char *d, size_t s) {
    return nvp_find(l, n, d, s);
}
bool literal_find(const char *l, const char *n, char *d, size_t s) {
    return strutil_ref::nvp_valid_list(l) && strutil_ref::nvp_find(l, n, d, s);
}
bool one_pass_find(const char *l, const char *n, char *d, size_t s) {
    return strutil_ref::one_pass::nvp_valid_list(l) && strutil_ref::one_pass::nvp_find(l, n, d, s);
}

}  // namespace

BENCHMARK(BM_ValidList<library_valid>)->Name("ValidList/library")
    ->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValidList<literal_valid>)->Name("ValidList/literal")
    ->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValidList<one_pass_valid>)->Name("ValidList/one_pass")
    ->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindLast<library_find>)->Name("FindLast/library")
    ->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindLast<literal_find>)->Name("FindLast/literal")
    ->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_FindLast<one_pass_find>)->Name("FindLast/one_pass")
    ->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
