// Speed of integer formatting against std::to_chars and snprintf on a million
// numbers of uniformly mixed length (1 to 10 decimal digits), and of the byte
// codecs against plain loops over a 256-entry table on 1 MiB of random bytes
// and its hex text in mixed case. Every peer writes the same text, NUL
// included, into the same buffer.
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "strutil/format.h"

namespace {

constexpr std::size_t number_count = 1000000;
constexpr std::size_t codec_bytes = 1 << 20;

// Length 1 to 10 uniformly, then a number of that length uniformly.
std::vector<unsigned int> make_unsigned() {
    std::mt19937 gen(42);
    std::uniform_int_distribution<int> length_of(1, 10);
    std::vector<unsigned int> v(number_count);
    for (auto &x : v) {
        const int length = length_of(gen);
        std::uint64_t low = 1;
        for (int i = 1; i < length; ++i) low *= 10;
        const std::uint64_t high = length == 10 ? 4294967295u : low * 10 - 1;
        if (length == 1) low = 0;
        x = static_cast<unsigned int>(std::uniform_int_distribution<std::uint64_t>(low, high)(gen));
    }
    return v;
}

// The same lengths, magnitudes within int, half of them negative.
std::vector<int> make_signed() {
    std::mt19937 gen(43);
    std::vector<int> v;
    for (unsigned int u : make_unsigned()) {
        const auto magnitude = static_cast<int>(u > INT_MAX ? u - 2147483648u : u);
        v.push_back(gen() % 2 ? -magnitude : magnitude);
    }
    return v;
}

const std::vector<unsigned int> &unsigned_numbers() {
    static const std::vector<unsigned int> v = make_unsigned();
    return v;
}

const std::vector<int> &signed_numbers() {
    static const std::vector<int> v = make_signed();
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

char *to_chars_nul(char *buf, unsigned int n, int base) {
    char *end = std::to_chars(buf, buf + 15, n, base).ptr;
    *end = '\0';
    return end;
}

char *to_chars_nul(char *buf, int n) {
    char *end = std::to_chars(buf, buf + 15, n).ptr;
    *end = '\0';
    return end;
}

void BM_utoa(benchmark::State &state) {
    run_numbers(state, unsigned_numbers(),
                [](char *b, unsigned int n) { return zq_utoa(b, 16, n); });
}
void BM_utoa_to_chars(benchmark::State &state) {
    run_numbers(state, unsigned_numbers(),
                [](char *b, unsigned int n) { return to_chars_nul(b, n, 10); });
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

struct CodecData {
    std::vector<unsigned char> bytes;
    std::vector<char> text;  // the bytes as hex, each letter's case at random
};

const CodecData &codec_data() {
    static const CodecData d = [] {
        CodecData c;
        std::mt19937 gen(7);
        c.bytes.resize(codec_bytes);
        for (auto &b : c.bytes) b = static_cast<unsigned char>(gen());
        for (unsigned char b : c.bytes)
            for (unsigned v : {static_cast<unsigned>(b >> 4), b & 15u})
                c.text.push_back((gen() & 1 ? "0123456789abcdef" : "0123456789ABCDEF")[v]);
        return c;
    }();
    return d;
}

// The peers: a 256-entry table of digit pairs, and one of digit values.
struct PairTable {
    char pair[256][2];
    PairTable() {
        for (int b = 0; b < 256; ++b) {
            pair[b][0] = "0123456789ABCDEF"[b >> 4];
            pair[b][1] = "0123456789ABCDEF"[b & 15];
        }
    }
};

struct ValueTable {
    unsigned char value[256] = {};
    ValueTable() {
        for (int v = 0; v < 16; ++v) {
            value[static_cast<unsigned char>("0123456789abcdef"[v])] = static_cast<unsigned char>(v);
            value[static_cast<unsigned char>("0123456789ABCDEF"[v])] = static_cast<unsigned char>(v);
        }
    }
};

[[gnu::noinline]] void table_byte2hex(char *dest, const unsigned char *src, std::size_t n) {
    static const PairTable t;
    for (std::size_t i = 0; i < n; ++i) std::memcpy(dest + 2 * i, t.pair[src[i]], 2);
    dest[2 * n] = '\0';
}

[[gnu::noinline]] void table_hex2byte(unsigned char *dest, const char *src, std::size_t n) {
    static const ValueTable t;
    for (std::size_t i = 0; i < n / 2; ++i)
        dest[i] = static_cast<unsigned char>(t.value[static_cast<unsigned char>(src[2 * i])] << 4 |
                                             t.value[static_cast<unsigned char>(src[2 * i + 1])]);
    dest[n / 2] = 0;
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
