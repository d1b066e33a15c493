// Speed of the Unicode functions on 1 MiB texts of four kinds, against the
// plain one-byte/one-unit loops of the same rules, glibc iconv and ICU,
// all measured in the same run. Throughput is counted in UTF-8 bytes.
#include <iconv.h>
#include <unicode/ustring.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "strutil/unicode.h"

namespace {

// ---- the plain loops -------------------------------------------------------

[[gnu::noinline]] std::size_t plain_encode(const std::uint16_t *src, std::size_t srclen,
                                           unsigned char *dest, std::size_t destsize,
                                           std::size_t *consumed) {
    std::size_t i = 0;
    std::size_t o = 0;
    while (i < srclen) {
        if (o == destsize) break;
        const unsigned u = src[i];
        if (u <= 0x7F) {
            dest[o++] = static_cast<unsigned char>(u);
        } else if (u >= 0x800) {
            if (destsize - o < 3) break;
            dest[o++] = static_cast<unsigned char>(0xE0 | ((u >> 12) & 0x0F));
            dest[o++] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            dest[o++] = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else {
            if (destsize - o < 2) break;
            dest[o++] = static_cast<unsigned char>(0xC0 | ((u >> 6) & 0x1F));
            dest[o++] = static_cast<unsigned char>(0x80 | (u & 0x3F));
        }
        ++i;
    }
    *consumed = i;
    return o;
}

[[gnu::noinline]] std::size_t plain_decode(const unsigned char *src, std::size_t srclen,
                                           std::uint16_t *dest, std::size_t destcount,
                                           std::size_t *consumed) {
    std::size_t inpos = 0;
    std::size_t outpos = 0;
    unsigned pending = 0;
    unsigned seqlen = 0;
    std::uint16_t part[3] = {0, 0, 0};
    std::size_t lead = 0;
    while (inpos < srclen) {
        if (outpos == destcount) break;
        unsigned b = src[inpos];
        if (pending > 0 && b == 0x20) b = 0xA0;
        if (b <= 0x7F) {
            pending = seqlen = 0;
            dest[outpos++] = static_cast<std::uint16_t>(b);
        } else if (b <= 0xBF) {
            if (pending > 0) {
                part[seqlen - pending + 1] = static_cast<std::uint16_t>(b & 0x3F);
                if (--pending == 0) {
                    dest[outpos++] = static_cast<std::uint16_t>(
                        seqlen == 1 ? (part[0] << 6) + part[1]
                                    : (part[0] << 12) + (part[1] << 6) + part[2]);
                    seqlen = 0;
                }
            }
        } else if (b <= 0xDF) {
            part[0] = static_cast<std::uint16_t>(b & 0x1F);
            seqlen = pending = 1;
            lead = inpos;
        } else if (b <= 0xEF) {
            part[0] = static_cast<std::uint16_t>(b & 0x0F);
            seqlen = pending = 2;
            lead = inpos;
        }
        ++inpos;
    }
    if (pending > 0) inpos = lead;
    *consumed = inpos;
    return outpos;
}

struct TrailCounts {
    unsigned char n[256];
};

constexpr TrailCounts make_trail_counts() {
    TrailCounts t{};
    for (unsigned c = 0; c < 256; ++c)
        t.n[c] = c < 0xC0 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : c < 0xF8 ? 3 : c < 0xFC ? 4 : 5;
    return t;
}

constexpr TrailCounts plain_trail_count = make_trail_counts();

[[gnu::noinline]] int plain_validate(const unsigned char *s, std::size_t len) {
    std::size_t pos = 0;
    while (pos < len) {
        const unsigned c = s[pos];
        if (c < 0x80) {
            ++pos;
            continue;
        }
        if (c <= 0xBF) return 0;
        const unsigned n = plain_trail_count.n[c];
        if (len - pos - 1 < n) return 0;
        const unsigned c1 = s[pos + 1];
        if ((c1 & 0xC0) != 0x80) return 0;
        if (n == 1 && (c & 0x3E) == 0) return 0;
        if (n == 2 && c == 0xE0 && (c1 & 0x20) == 0) return 0;
        if (n == 3 && c == 0xF0 && (c1 & 0x30) == 0) return 0;
        if (n == 4 && c == 0xF8 && (c1 & 0x38) == 0) return 0;
        if (n == 5 && (c >= 0xFE || (c == 0xFC && (c1 & 0x3C) == 0))) return 0;
        for (unsigned k = 2; k <= n; ++k)
            if ((s[pos + k] & 0xC0) != 0x80) return 0;
        pos += n + 1;
    }
    return 1;
}

// ---- the texts -------------------------------------------------------------

struct Text {
    std::vector<unsigned char> utf8;
    std::vector<std::uint16_t> units;
};

void append_utf8(std::vector<unsigned char> &b, std::uint16_t u) {
    if (u < 0x80) {
        b.push_back(static_cast<unsigned char>(u));
    } else if (u < 0x800) {
        b.push_back(static_cast<unsigned char>(0xC0 | (u >> 6)));
        b.push_back(static_cast<unsigned char>(0x80 | (u & 0x3F)));
    } else {
        b.push_back(static_cast<unsigned char>(0xE0 | (u >> 12)));
        b.push_back(static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F)));
        b.push_back(static_cast<unsigned char>(0x80 | (u & 0x3F)));
    }
}

enum class Kind { ascii, latin, cjk, mix };

// The next character of a text of the given kind.
std::uint16_t next_char(Kind kind, std::mt19937 &rng, unsigned &word_left) {
    static constexpr std::uint16_t accented[] = {0xE9, 0xE8, 0xE0, 0xE7, 0xF4, 0xFC,
                                                 0xF6, 0xE4, 0xF1, 0xDF, 0xC9, 0x153};
    static constexpr char punct[] = {',', '.', ';', '\n'};
    switch (kind) {
    case Kind::ascii:
    case Kind::latin:
        if (word_left == 0) {
            word_left = 2 + rng() % 9;
            return rng() % 8 == 0 ? static_cast<std::uint16_t>(punct[rng() % 4]) : 0x20;
        }
        --word_left;
        if (kind == Kind::latin && rng() % 10 == 0)
            return accented[rng() % (sizeof accented / sizeof accented[0])];
        return static_cast<std::uint16_t>('a' + rng() % 26);
    case Kind::cjk: {
        const unsigned r = rng() % 100;
        if (r < 3) return 0x3002;  // ideographic full stop
        if (r < 6) return 0xFF0C;  // full-width comma
        if (r < 8) return static_cast<std::uint16_t>('0' + rng() % 10);
        if (r < 9) return 0x20;
        return static_cast<std::uint16_t>(0x4E00 + rng() % 0x5200);
    }
    case Kind::mix:
    default:
        switch (rng() % 3) {
        case 0: return static_cast<std::uint16_t>(0x20 + rng() % 0x5F);
        case 1: return static_cast<std::uint16_t>(0x80 + rng() % 0x780);
        default: {
            std::uint16_t u;
            do u = static_cast<std::uint16_t>(0x800 + rng() % 0xF7FE);
            while (u >= 0xD800 && u <= 0xDFFF);
            return u;
        }
        }
    }
}

Text make_text(Kind kind) {
    std::mt19937 rng(20261222u + static_cast<unsigned>(kind));
    Text t;
    unsigned word_left = 0;
    for (;;) {
        const std::uint16_t u = next_char(kind, rng, word_left);
        std::vector<unsigned char> b;
        append_utf8(b, u);
        if (t.utf8.size() + b.size() > (1u << 20)) break;
        t.utf8.insert(t.utf8.end(), b.begin(), b.end());
        t.units.push_back(u);
    }
    return t;
}

const Text &text(Kind kind) {
    static const Text texts[4] = {make_text(Kind::ascii), make_text(Kind::latin),
                                  make_text(Kind::cjk), make_text(Kind::mix)};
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

std::size_t iconv_run(iconv_t cd, const void *in, std::size_t inbytes, void *out,
                      std::size_t outbytes) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *ip = static_cast<char *>(const_cast<void *>(in));
    char *op = static_cast<char *>(out);
    const std::size_t room = outbytes;
    if (iconv(cd, &ip, &inbytes, &op, &outbytes) == static_cast<std::size_t>(-1)) return ~std::size_t{0};
    return room - outbytes;
}

iconv_t open_iconv(const char *to, const char *from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) fail("iconv_open failed");
    return cd;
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
