// Speed of the Unicode functions on 1 MiB texts of four kinds, against the
// plain one-byte/one-unit loops of the test tree's references, glibc iconv and ICU,
// all measured in the same run. Throughput is counted in UTF-8 bytes.
#include <iconv.h>
#include <unicode/ustring.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/iconv_peer.h"
#include "common/inputs.h"
#include "strutil/unicode.h"
#include "unicode/reference.h"

namespace {

// The plain loops of the test tree's references, kept out of line so each is
// measured as a call like the library's.
[[gnu::noinline]] std::size_t plain_encode(const std::uint16_t *src, std::size_t srclen,
                                           unsigned char *dest, std::size_t destsize,
                                           std::size_t *consumed) {
    return strutil_test::reference::ucs2_to_utf8(src, srclen, dest, destsize, consumed);
}

[[gnu::noinline]] std::size_t plain_decode(const unsigned char *src, std::size_t srclen,
                                           std::uint16_t *dest, std::size_t destcount,
                                           std::size_t *consumed) {
    return strutil_test::reference::utf8_to_ucs2(src, srclen, dest, destcount, consumed);
}

[[gnu::noinline]] int plain_validate(const unsigned char *s, std::size_t len) {
    return strutil_test::reference::utf8_validate(s, len);
}

using strutil_bench::Kind;
using strutil_bench::Text;
using strutil_bench::iconv_run;
using strutil_bench::open_iconv;

const Text &text(Kind kind) {
    static const Text texts[4] = {
        strutil_bench::make_text(Kind::ascii, 1u << 20), strutil_bench::make_text(Kind::latin, 1u << 20),
        strutil_bench::make_text(Kind::cjk, 1u << 20), strutil_bench::make_text(Kind::mix, 1u << 20)};
    return texts[static_cast<int>(kind)];
}

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "unicode_bench: %s\n", what);
    std::abort();
}

// ---- the measured calls ------------------------------------------------------

template <typename Fn>
void run_encode(benchmark::State &state, Kind kind, Fn fn) {
    const Text &t = text(kind);
    std::vector<unsigned char> out(t.utf8.size() + 16);
    for (auto _ : state) {
        const std::size_t n = fn(t.units.data(), t.units.size(), out.data(), out.size());
        if (n != t.utf8.size()) fail("encoder result differs");
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.utf8.size()));
}

template <typename Fn>
void run_decode(benchmark::State &state, Kind kind, Fn fn) {
    const Text &t = text(kind);
    std::vector<std::uint16_t> out(t.units.size() + 16);
    for (auto _ : state) {
        const std::size_t n = fn(t.utf8.data(), t.utf8.size(), out.data(), out.size());
        if (n != t.units.size()) fail("decoder result differs");
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.utf8.size()));
}

template <typename Fn>
void run_validate(benchmark::State &state, Kind kind, Fn fn) {
    const Text &t = text(kind);
    for (auto _ : state) {
        const int ok = fn(t.utf8.data(), t.utf8.size());
        if (ok != 1) fail("validator rejected a well-formed text");
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.utf8.size()));
}

void register_all() {
    static const struct {
        const char *name;
        Kind kind;
    } kinds[] = {{"ascii", Kind::ascii}, {"latin", Kind::latin},
                 {"cjk", Kind::cjk}, {"mix", Kind::mix}};
    static iconv_t to_utf8 = open_iconv("UTF-8", "UTF-16LE");
    static iconv_t from_utf8 = open_iconv("UTF-16LE", "UTF-8");
    static std::vector<std::uint16_t> scratch((1u << 20) + 16);

    for (const auto &k : kinds) {
        const Kind kind = k.kind;
        const std::string n = k.name;

        benchmark::RegisterBenchmark(("validate/" + n + "/strutil").c_str(),
                                     [kind](benchmark::State &s) { run_validate(s, kind, utf8_validate); });
        benchmark::RegisterBenchmark(("validate/" + n + "/plain").c_str(),
                                     [kind](benchmark::State &s) { run_validate(s, kind, plain_validate); });
        benchmark::RegisterBenchmark(("validate/" + n + "/iconv").c_str(), [kind](benchmark::State &s) {
            run_validate(s, kind, [](const unsigned char *p, std::size_t len) {
                return iconv_run(from_utf8, p, len, scratch.data(), scratch.size() * 2) ==
                               ~std::size_t{0}
                           ? 0
                           : 1;
            });
        });

        benchmark::RegisterBenchmark(("encode/" + n + "/strutil").c_str(), [kind](benchmark::State &s) {
            run_encode(s, kind, [](const std::uint16_t *src, std::size_t len, unsigned char *d, std::size_t cap) {
                std::size_t consumed;
                return zqclib_UCS2toUTF8(src, len, d, cap, &consumed);
            });
        });
        benchmark::RegisterBenchmark(("encode/" + n + "/plain").c_str(), [kind](benchmark::State &s) {
            run_encode(s, kind, [](const std::uint16_t *src, std::size_t len, unsigned char *d, std::size_t cap) {
                std::size_t consumed;
                return plain_encode(src, len, d, cap, &consumed);
            });
        });
        benchmark::RegisterBenchmark(("encode/" + n + "/iconv").c_str(), [kind](benchmark::State &s) {
            run_encode(s, kind, [](const std::uint16_t *src, std::size_t len, unsigned char *d, std::size_t cap) {
                return iconv_run(to_utf8, src, 2 * len, d, cap);
            });
        });
        benchmark::RegisterBenchmark(("encode/" + n + "/icu").c_str(), [kind](benchmark::State &s) {
            run_encode(s, kind, [](const std::uint16_t *src, std::size_t len, unsigned char *d, std::size_t cap) {
                UErrorCode err = U_ZERO_ERROR;
                int32_t out_len = 0;
                u_strToUTF8(reinterpret_cast<char *>(d), static_cast<int32_t>(cap), &out_len,
                            reinterpret_cast<const UChar *>(src), static_cast<int32_t>(len), &err);
                return U_FAILURE(err) ? ~std::size_t{0} : static_cast<std::size_t>(out_len);
            });
        });

        benchmark::RegisterBenchmark(("decode/" + n + "/strutil").c_str(), [kind](benchmark::State &s) {
            run_decode(s, kind, [](const unsigned char *src, std::size_t len, std::uint16_t *d, std::size_t cap) {
                std::size_t consumed;
                return zqclib_UTF8toUCS2(src, len, d, cap, &consumed);
            });
        });
        benchmark::RegisterBenchmark(("decode/" + n + "/plain").c_str(), [kind](benchmark::State &s) {
            run_decode(s, kind, [](const unsigned char *src, std::size_t len, std::uint16_t *d, std::size_t cap) {
                std::size_t consumed;
                return plain_decode(src, len, d, cap, &consumed);
            });
        });
        benchmark::RegisterBenchmark(("decode/" + n + "/iconv").c_str(), [kind](benchmark::State &s) {
            run_decode(s, kind, [](const unsigned char *src, std::size_t len, std::uint16_t *d, std::size_t cap) {
                const std::size_t bytes = iconv_run(from_utf8, src, len, d, 2 * cap);
                return bytes == ~std::size_t{0} ? bytes : bytes / 2;
            });
        });
        benchmark::RegisterBenchmark(("decode/" + n + "/icu").c_str(), [kind](benchmark::State &s) {
            run_decode(s, kind, [](const unsigned char *src, std::size_t len, std::uint16_t *d, std::size_t cap) {
                UErrorCode err = U_ZERO_ERROR;
                int32_t out_len = 0;
                u_strFromUTF8(reinterpret_cast<UChar *>(d), static_cast<int32_t>(cap), &out_len,
                              reinterpret_cast<const char *>(src), static_cast<int32_t>(len), &err);
                return U_FAILURE(err) ? ~std::size_t{0} : static_cast<std::size_t>(out_len);
            });
        });
    }
}

}  // namespace

int main(int argc, char **argv) {
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
