// Speed of integer formatting against std::to_chars and snprintf on a million
// numbers of uniformly mixed length (1 to 10 decimal digits), and of the byte
// codecs against plain loops over a 256-entry table on 1 MiB of random bytes
// and its hex text in mixed case. Every peer writes the same text, NUL
// included, into the same buffer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/inputs.h"
#include "common/peers.h"
#include "strutil/format.h"

namespace {

constexpr std::size_t number_count = 1000000;
constexpr std::size_t codec_bytes = 1 << 20;

const std::vector<unsigned int> &unsigned_numbers() {
    static const std::vector<unsigned int> v = strutil_bench::mixed_unsigned(number_count);
    return v;
}

const std::vector<int> &signed_numbers() {
    static const std::vector<int> v = strutil_bench::mixed_signed(number_count);
    return v;
}

template <typename N, typename Format>
void run_numbers(benchmark::State &state, const std::vector<N> &numbers, Format format) {
    char buf[16];
    for (auto _ : state) {
        std::size_t total = 0;
        for (N n : numbers) {
            total += static_cast<std::size_t>(format(buf, n) - buf);
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers.size()));
}

using strutil_bench::to_chars_nul;

void BM_utoa(benchmark::State &state) {
    run_numbers(state, unsigned_numbers(),
                [](char *b, unsigned int n) { return zq_utoa(b, 16, n); });
}
void BM_utoa_to_chars(benchmark::State &state) {
    run_numbers(state, unsigned_numbers(),
                [](char *b, unsigned int n) { return to_chars_nul(b, n, 10); });
}
void BM_utoa_divide_by_10(benchmark::State &state) {
    run_numbers(state, unsigned_numbers(),
                [](char *b, unsigned int n) { return strutil_bench::divide_by_10_utoa(b, n); });
}
void BM_utoa_snprintf(benchmark::State &state) {
    run_numbers(state, unsigned_numbers(),
                [](char *b, unsigned int n) { return b + std::snprintf(b, 16, "%u", n); });
}

void BM_itoa(benchmark::State &state) {
    run_numbers(state, signed_numbers(), [](char *b, int n) { return zq_itoa(b, 16, n); });
}
void BM_itoa_to_chars(benchmark::State &state) {
    run_numbers(state, signed_numbers(), [](char *b, int n) { return to_chars_nul(b, n); });
}
void BM_itoa_snprintf(benchmark::State &state) {
    run_numbers(state, signed_numbers(),
                [](char *b, int n) { return b + std::snprintf(b, 16, "%d", n); });
}

void BM_utox(benchmark::State &state) {
    run_numbers(state, unsigned_numbers(),
                [](char *b, unsigned int n) { return zq_utox(b, 16, n); });
}
void BM_utox_to_chars(benchmark::State &state) {
    run_numbers(state, unsigned_numbers(),
                [](char *b, unsigned int n) { return to_chars_nul(b, n, 16); });
}
void BM_utox_snprintf(benchmark::State &state) {
    run_numbers(state, unsigned_numbers(),
                [](char *b, unsigned int n) { return b + std::snprintf(b, 16, "%x", n); });
}

// ---- byte codecs -------------------------------------------------------------

using strutil_bench::CodecData;
using strutil_bench::table_byte2hex;
using strutil_bench::table_hex2byte;

const CodecData &codec_data() {
    static const CodecData d = strutil_bench::make_codec_data(codec_bytes);
    return d;
}

void BM_byte2hex(benchmark::State &state) {
    const CodecData &d = codec_data();
    std::vector<char> out(2 * codec_bytes + 1);
    for (auto _ : state) {
        zq_byte2hex(out.data(), out.size(), d.bytes.data(), d.bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * codec_bytes));
}

void BM_byte2hex_table(benchmark::State &state) {
    const CodecData &d = codec_data();
    std::vector<char> out(2 * codec_bytes + 1);
    for (auto _ : state) {
        table_byte2hex(out.data(), d.bytes.data(), d.bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * codec_bytes));
}

void BM_hex2byte(benchmark::State &state) {
    const CodecData &d = codec_data();
    std::vector<unsigned char> out(codec_bytes + 1);
    for (auto _ : state) {
        zq_hex2byte(out.data(), out.size(), d.text.data(), d.text.size());
        benchmark::ClobberMemory();
    }
    if (std::memcmp(out.data(), d.bytes.data(), codec_bytes) != 0) state.SkipWithError("differs");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * codec_bytes));
}

void BM_hex2byte_table(benchmark::State &state) {
    const CodecData &d = codec_data();
    std::vector<unsigned char> out(codec_bytes + 1);
    for (auto _ : state) {
        table_hex2byte(out.data(), d.text.data(), d.text.size());
        benchmark::ClobberMemory();
    }
    if (std::memcmp(out.data(), d.bytes.data(), codec_bytes) != 0) state.SkipWithError("differs");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * codec_bytes));
}

}  // namespace

BENCHMARK(BM_utoa);
BENCHMARK(BM_utoa_to_chars);
BENCHMARK(BM_utoa_divide_by_10);
BENCHMARK(BM_utoa_snprintf);
BENCHMARK(BM_itoa);
BENCHMARK(BM_itoa_to_chars);
BENCHMARK(BM_itoa_snprintf);
BENCHMARK(BM_utox);
BENCHMARK(BM_utox_to_chars);
BENCHMARK(BM_utox_snprintf);
BENCHMARK(BM_byte2hex);
BENCHMARK(BM_byte2hex_table);
BENCHMARK(BM_hex2byte);
BENCHMARK(BM_hex2byte_table);

BENCHMARK_MAIN();
