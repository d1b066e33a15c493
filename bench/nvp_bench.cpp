// Scaling of parameter-list validation and lookup with the number of pairs:
// the library's scanner against the plain reading that walks from the start
// of the text to every pair, and against a plain one-pass reading; and the
// typed accessors and nvp_equals on a device's list of 10 pairs and on 100
// pairs, beside their floor: nvp_find plus the number check of the value.
//
//   build/host/bench/nvp_bench --benchmark_repetitions=10
//       --benchmark_enable_random_interleaving=true
//
// Compare bytes_per_second across list sizes (flat for the library) and the
// two readers at each size; for the accessors, the time per call against
// the floor's. Run with LD_LIBRARY_PATH pointing at another build's
// libstrutil.so.1 to compare two builds on the same program.
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "common/inputs.h"
#include "common/nvp_lists.h"
#include "reference/nvp_literal.h"
#include "reference/nvp_one_pass.h"
#include "strutil/number.h"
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

// The list of a device (state.range(0) 0) or its pairs ten times over
// (range 10), and the name `base` takes in its last group.
struct DeviceCase {
    std::string list;
    std::string name;
    DeviceCase(const benchmark::State &state, const char *base)
        : list(state.range(0) == 0 ? std::string(strutil_bench::device_list)
                                   : strutil_bench::device_list_times(static_cast<int>(state.range(0)))),
          name(strutil_bench::device_name(base, static_cast<int>(state.range(0)))) {}
};

template <typename Access>
void run_device(benchmark::State &state, const char *base, Access access) {
    const DeviceCase c(state, base);
    for (auto _ : state) benchmark::DoNotOptimize(access(c.list.c_str(), c.name.c_str()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

template <auto Access>
void BM_Typed(benchmark::State &state, const char *base) {
    run_device(state, base, [](const char *l, const char *n) { return Access(l, n); });
}

// The floor of an accessor: the lookup and the number check of its value.
template <int (*Check)(const char *)>
void BM_FindCheck(benchmark::State &state, const char *base) {
    run_device(state, base, [](const char *l, const char *n) {
        char value[NVP_BUFSIZE];
        return nvp_find(l, n, value, sizeof value) && Check(value) != 0;
    });
}

void BM_Equals(benchmark::State &state) {
    run_device(state, "unit", [](const char *l, const char *n) { return nvp_equals(l, n, "mV"); });
}

void BM_FindCompare(benchmark::State &state) {
    run_device(state, "unit", [](const char *l, const char *n) {
        char value[NVP_BUFSIZE];
        return nvp_find(l, n, value, sizeof value) && std::strcmp(value, "mV") == 0;
    });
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

// The accessors beside their floors, registered at run time since each row
// takes a name to look up.
void register_device_cases() {
    using benchmark::RegisterBenchmark;
    struct Row {
        const char *label;
        void (*run)(benchmark::State &, const char *);
        const char *base;
    };
    const Row rows[] = {
        {"Device/nvp_isint", BM_Typed<nvp_isint>, "id"},
        {"Device/nvp_toint", BM_Typed<nvp_toint>, "id"},
        {"Device/find+zq_isint", BM_FindCheck<zq_isint>, "id"},
        {"Device/nvp_isuint", BM_Typed<nvp_isuint>, "id"},
        {"Device/nvp_touint", BM_Typed<nvp_touint>, "id"},
        {"Device/find+zq_isuint", BM_FindCheck<zq_isuint>, "id"},
        {"Device/nvp_islong", BM_Typed<nvp_islong>, "id"},
        {"Device/nvp_tolong", BM_Typed<nvp_tolong>, "id"},
        {"Device/find+zq_islong", BM_FindCheck<zq_islong>, "id"},
        {"Device/nvp_isulong", BM_Typed<nvp_isulong>, "id"},
        {"Device/nvp_toulong", BM_Typed<nvp_toulong>, "id"},
        {"Device/find+zq_isulong", BM_FindCheck<zq_isulong>, "id"},
        {"Device/nvp_isdouble", BM_Typed<nvp_isdouble>, "scale"},
        {"Device/nvp_todouble", BM_Typed<nvp_todouble>, "scale"},
        {"Device/find+zq_isdouble", BM_FindCheck<zq_isdouble>, "scale"},
    };
    for (const Row &r : rows)
        RegisterBenchmark(r.label, r.run, r.base)->Arg(0)->Arg(10);
    RegisterBenchmark("Device/nvp_equals", BM_Equals)->Arg(0)->Arg(10);
    RegisterBenchmark("Device/find+strcmp", BM_FindCompare)->Arg(0)->Arg(10);
}

int main(int argc, char **argv) {
    register_device_cases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
