// Speed of integer formatting against std::to_chars and snprintf on a million
// numbers of uniformly mixed length (1 to 10 decimal digits), and of the byte
// codecs against plain loops over a 256-entry table on 1 MiB of random bytes
// and its hex text in mixed case, with memcpy of the same source as their
// floor, and in short calls of every length from 1 to 64 bytes and a few
// longer ones, at successive places of the data. Every peer writes the
// same text, NUL included, into the same buffer. The run's context names
// the kernels this CPU calls for.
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

// The inputs hold one million values, so one timed pass formats enough numbers to mix short and
// long texts in one figure.
constexpr std::size_t number_count = 1000000;
constexpr std::size_t codec_bytes = 1 << 20;

// The list is built on the first call and shared from then on. Callers fetch it as an argument of
// run_numbers, before the timed loop starts, so making the numbers costs no measured time and
// every unsigned peer formats the same values.
const std::vector<unsigned int> &unsigned_numbers() {
    static const std::vector<unsigned int> v = strutil_bench::mixed_unsigned(number_count);
    return v;
}

const std::vector<int> &signed_numbers() {
    static const std::vector<int> v = strutil_bench::mixed_signed(number_count);
    return v;
}

// Format must return the end of the text it wrote, the place of the NUL, since the distance from
// buf is taken as the length. The longest text is "-2147483648", 11 characters and a NUL, which
// fits the 16 bytes. Taking the callable as a template parameter avoids an indirect call for the
// lambdas.
template <typename N, typename Format>
void run_numbers(benchmark::State &state, const std::vector<N> &numbers, Format format) {
    char buf[16];
    for (auto _ : state) {
        std::size_t total = 0;
        for (N n : numbers) {
            // Formatting 1234 returns buf + 4 and so adds 4 to the total.
            total += static_cast<std::size_t>(format(buf, n) - buf);
            benchmark::ClobberMemory();
        }
        // The sum depends on every returned pointer, so keeping it alive keeps the calls from
        // being dropped as unused.
        benchmark::DoNotOptimize(total);
    }
    // One iteration is a pass over the whole list, so the rate comes out as numbers per second,
    // not passes per second.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers.size()));
}

using strutil_bench::to_chars_nul;

void BM_utoa(benchmark::State &state) {
    run_numbers(state, unsigned_numbers(),
                [](char *b, unsigned int n) { return zq_utoa(b, 16, n); });
}
// The lambda picks the overload with a base; to_chars_nul is overloaded and could not be passed by
// its bare name.
void BM_utoa_to_chars(benchmark::State &state) {
    run_numbers(state, unsigned_numbers(),
                [](char *b, unsigned int n) { return to_chars_nul(b, n, 10); });
}
void BM_utoa_divide_by_10(benchmark::State &state) {
    run_numbers(state, unsigned_numbers(),
                [](char *b, unsigned int n) { return strutil_bench::divide_by_10_utoa(b, n); });
}
// snprintf returns the length without the NUL, so b plus that count is the same end pointer the
// other peers return.
void BM_utoa_snprintf(benchmark::State &state) {
    run_numbers(state, unsigned_numbers(),
                [](char *b, unsigned int n) { return b + std::snprintf(b, 16, "%u", n); });
}

void BM_itoa(benchmark::State &state) {
    run_numbers(state, signed_numbers(), [](char *b, int n) { return zq_itoa(b, 16, n); });
}
// The int argument with no base selects the signed overload, which writes the minus sign and
// decimal digits.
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
// Base 16 in std::to_chars gives lowercase digits without a prefix, the same text as "%x": 255
// becomes "ff".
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

// Built once and shared by the full-size and the short codec runs, so library and table work on
// the same bytes.
const CodecData &codec_data() {
    static const CodecData d = strutil_bench::make_codec_data(codec_bytes);
    return d;
}

void BM_byte2hex(benchmark::State &state) {
    const CodecData &d = codec_data();
    // Two digits for each byte and one NUL make 2,097,153 characters. The vector is allocated and
    // zero-filled before the loop, so neither cost is timed.
    std::vector<char> out(2 * codec_bytes + 1);
    for (auto _ : state) {
        zq_byte2hex(out.data(), out.size(), d.bytes.data(), d.bytes.size());
        benchmark::ClobberMemory();
    }
    // Counted in binary bytes, not in hex characters written, so both codec directions share one
    // scale.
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
    // The extra element takes the zero that is written after the last decoded byte.
    std::vector<unsigned char> out(codec_bytes + 1);
    for (auto _ : state) {
        zq_hex2byte(out.data(), out.size(), d.text.data(), d.text.size());
        benchmark::ClobberMemory();
    }
    // The check runs once after the timed loop, on what the last pass left in the buffer. A
    // mismatch marks the run as an error instead of letting a wrong decoder show a speed.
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

// The floor of each codec: its source copied as it is into a buffer of the
// same size (counted, like the codecs, in bytes of binary data).
void BM_byte2hex_memcpy(benchmark::State &state) {
    const CodecData &d = codec_data();
    std::vector<unsigned char> out(codec_bytes);
    for (auto _ : state) {
        std::memcpy(out.data(), d.bytes.data(), codec_bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * codec_bytes));
}

void BM_hex2byte_memcpy(benchmark::State &state) {
    const CodecData &d = codec_data();
    // This floor copies the hex text, two characters for each binary byte, yet the figure below
    // still counts binary bytes, so it compares directly with the decoders.
    std::vector<char> out(d.text.size());
    for (auto _ : state) {
        std::memcpy(out.data(), d.text.data(), d.text.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * codec_bytes));
}

// Short calls: the first 64 KiB of the data in calls of state.range(0)
// bytes each.
constexpr std::size_t short_span = 64u << 10;

// Both buffers are sized for the largest registered call: 256 bytes need 513 characters of text or
// 257 decoded bytes. An argument above 256 would overrun them, and an argument of 0 would never
// advance the loop.
template <typename Call>
void run_short(benchmark::State &state, Call call) {
    const CodecData &d = codec_data();
    const auto n = static_cast<std::size_t>(state.range(0));
    char text[2 * 256 + 1];
    unsigned char bytes[256 + 1];
    for (auto _ : state) {
        // Each registered size divides 65,536 exactly, so the whole span is covered: 4,096 calls
        // of 16 bytes, 1,024 of 64 or 256 of 256.
        for (std::size_t at = 0; at + n <= short_span; at += n) {
            call(d, at, n, text, bytes);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * short_span));
    // An item is one call here, so the item rate shows the cost per call beside the byte rate.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (short_span / n)));
}

void BM_byte2hex_short(benchmark::State &state) {
    run_short(state, [](const CodecData &d, std::size_t at, std::size_t n, char *text,
                        unsigned char *) { zq_byte2hex(text, 2 * n + 1, d.bytes.data() + at, n); });
}
void BM_byte2hex_short_table(benchmark::State &state) {
    run_short(state, [](const CodecData &d, std::size_t at, std::size_t n, char *text,
                        unsigned char *) { table_byte2hex(text, d.bytes.data() + at, n); });
}
void BM_hex2byte_short(benchmark::State &state) {
    run_short(state, [](const CodecData &d, std::size_t at, std::size_t n, char *,
                        unsigned char *bytes) {
        // Offsets count binary bytes, so the hex text is entered at twice the offset: byte 32
        // starts at character 64, and 16 bytes are read from 32 characters.
        zq_hex2byte(bytes, n + 1, d.text.data() + 2 * at, 2 * n);
    });
}
void BM_hex2byte_short_table(benchmark::State &state) {
    run_short(state, [](const CodecData &d, std::size_t at, std::size_t n, char *,
                        unsigned char *bytes) {
        table_hex2byte(bytes, d.text.data() + 2 * at, 2 * n);
    });
}

// The kernels the library runs here, as the CPU reports them (the library
// asks cpuid the same questions; a build with STRUTIL_AVX2=OFF runs SSE2
// everywhere).
const char *kernels_for_this_cpu() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    // All three features must be present; a CPU with AVX2 but without BMI2 is reported as "sse2".
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                   __builtin_cpu_supports("bmi2")
               ? "avx2"
               : "sse2";
#else
    return "the target's own";
#endif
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
BENCHMARK(BM_byte2hex_memcpy);
BENCHMARK(BM_hex2byte_memcpy);
// Every length up to two AVX2 blocks, then a few longer ones.
void short_lengths(benchmark::internal::Benchmark *b) {
    b->DenseRange(1, 64);
    for (int n : {80, 100, 128, 192, 200, 256}) b->Arg(n);
}
BENCHMARK(BM_byte2hex_short)->Apply(short_lengths);
BENCHMARK(BM_byte2hex_short_table)->Apply(short_lengths);
BENCHMARK(BM_hex2byte_short)->Apply(short_lengths);
BENCHMARK(BM_hex2byte_short_table)->Apply(short_lengths);

int main(int argc, char **argv) {
    benchmark::AddCustomContext("strutil kernels", kernels_for_this_cpu());
    benchmark::Initialize(&argc, argv);
    // Initialize has taken its own flags out of argv by now, so whatever is left is a mistyped or
    // unknown option and ends the program before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
