// Speed of the Unicode functions on 1 MiB texts of every kind of
// common/inputs.h (validation also on a text of mostly four-byte
// sequences), against the plain one-byte/one-unit loops of the test tree's
// references, glibc iconv and ICU, and against memchr (validation) and
// memcpy (conversion) over the same bytes, all measured in the same run;
// then short calls of 16, 64 and 256 bytes of each text against the plain
// loops; then calls of one length on pools of distinct texts shaped like
// real text (`len_*`), at lengths 1 to 16, every fourth to 64 and every
// sixteenth to 256 (every length from 1 to 256 with
// STRUTIL_BENCH_EVERY_LENGTH=1). Throughput is counted in UTF-8 bytes. The
// run's context names the kernels this CPU calls for.
#include <iconv.h>
#include <unicode/ustring.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Takes its parameters in the same order as zqclib_UTF8toUCS2, so register_short and
// register_pools can be handed either one as their decode argument.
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

// Returns the one shared text of a kind, built on first request with a size argument of 1u << 20 =
// 1,048,576 and kept until exit. Benchmarks of the same kind therefore read the same bytes, and a
// kind that a filter leaves out is not built. An empty utf8 marks a slot still to be filled. The
// slots are filled without a lock, so calls must come from one thread.
const Text &text(Kind kind) {
    static Text texts[strutil_bench::kind_count];
    Text &t = texts[static_cast<int>(kind)];
    if (t.utf8.empty()) t = strutil_bench::make_text(kind, 1u << 20);
    return t;
}

// Built on the first call and kept until exit. It hands back bare bytes rather than a Text, which
// is enough for run_validate_bytes.
const std::vector<unsigned char> &four_byte_text() {
    static const std::vector<unsigned char> t = strutil_bench::make_four_byte_text(1u << 20);
    return t;
}

// Stops the whole program, not just the current benchmark, so a speed measured on a wrong result
// is not reported.
[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "unicode_bench: %s\n", what);
    std::abort();
}

// ---- the measured calls ------------------------------------------------------

template <typename Fn>
void run_encode(benchmark::State &state, Kind kind, Fn fn) {
    // Fetched before the timed loop, because the first request for a kind also builds its text.
    const Text &t = text(kind);
    // The text carries both of its forms, so the size of the right answer is known beforehand; 16
    // bytes are added to spare.
    std::vector<unsigned char> out(t.utf8.size() + 16);
    for (auto _ : state) {
        const std::size_t n = fn(t.units.data(), t.units.size(), out.data(), out.size());
        // Compares the length alone, one comparison per whole text, so it adds next to nothing to
        // the time. It also catches the ~size_t{0} that the ICU adapter returns on failure, since
        // no text has that size.
        if (n != t.utf8.size()) fail("encoder result differs");
        // Making the buffer's address visible and then clobbering memory forces the compiler to
        // treat the output as read; without the pair it could drop the writes being measured.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Counts the UTF-8 side although the input is 16-bit units, so encode, decode and copy rows
    // compare directly. A unit of 0x20AC is 2 bytes of input but counts as 3.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.utf8.size()));
}

template <typename Fn>
void run_decode(benchmark::State &state, Kind kind, Fn fn) {
    const Text &t = text(kind);
    // This capacity is in 16-bit units, not bytes. An adapter for a converter that counts bytes
    // has to double it, as the iconv one does.
    std::vector<std::uint16_t> out(t.units.size() + 16);
    for (auto _ : state) {
        const std::size_t n = fn(t.utf8.data(), t.utf8.size(), out.data(), out.size());
        // The result is expected in units too, so an adapter that gets a byte count must halve it
        // before returning.
        if (n != t.units.size()) fail("decoder result differs");
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.utf8.size()));
}

// Takes plain bytes instead of a Kind so that the texts of text() and the four-byte text go
// through one loop. The callable must return exactly 1 for a valid text; another nonzero value
// would end the run.
template <typename Fn>
void run_validate_bytes(benchmark::State &state, const std::vector<unsigned char> &utf8, Fn fn) {
    for (auto _ : state) {
        const int ok = fn(utf8.data(), utf8.size());
        if (ok != 1) fail("validator rejected a well-formed text");
        // Validation writes no buffer, so the returned value is what has to be kept alive to stop
        // the call from being optimized away.
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * utf8.size()));
}

template <typename Fn>
void run_validate(benchmark::State &state, Kind kind, Fn fn) {
    run_validate_bytes(state, text(kind).utf8, fn);
}

// The floor of every conversion: the UTF-8 bytes copied as they are.
void run_copy(benchmark::State &state, Kind kind) {
    const Text &t = text(kind);
    // No spare room is needed here, since memcpy writes exactly the size it is given.
    std::vector<unsigned char> out(t.utf8.size());
    for (auto _ : state) {
        std::memcpy(out.data(), t.utf8.data(), t.utf8.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.utf8.size()));
}

// The floor of validation: one pass that looks for a byte no valid text
// holds.
int memchr_validate(const unsigned char *s, std::size_t len) {
    // Byte 0xFF does not occur in well-formed UTF-8, so on these texts the search reads through to
    // the end, finds nothing and yields the 1 that run_validate_bytes asks for.
    return std::memchr(s, 0xFF, len) == nullptr ? 1 : 0;
}

// ---- short calls -------------------------------------------------------------

// 64 KiB of each text, cut into calls of at most `bytes` UTF-8 bytes: as
// much text as fits in the first-level caches, so the figure is the cost of
// a call.
constexpr std::size_t short_span = 64u << 10;

// Cuts the pieces once per kind and call size and keeps them. Sizes 16 and 64 have slots 0 and 1,
// and any other size falls into slot 2, so the function serves just the three sizes of
// register_short. A further size such as 128 would share the slot of 256 and get whichever pieces
// were cut first.
const std::vector<strutil_bench::Piece> &pieces(Kind kind, std::size_t bytes) {
    static std::vector<strutil_bench::Piece> cache[strutil_bench::kind_count][3];
    const std::size_t slot = bytes == 16 ? 0 : bytes == 64 ? 1 : 2;
    std::vector<strutil_bench::Piece> &p = cache[static_cast<int>(kind)][slot];
    if (p.empty()) p = strutil_bench::short_pieces(text(kind), bytes, short_span);
    return p;
}

template <typename Call>
void run_short(benchmark::State &state, Kind kind, std::size_t bytes, Call call) {
    const Text &t = text(kind);
    const auto &ps = pieces(kind, bytes);
    // Summed from the real piece lengths, because a piece may be shorter than the size asked for
    // and pieces times size would then count too much.
    std::size_t total = 0;
    for (const auto &p : ps) total += p.utf8_len;
    // Room for the largest call, 256 UTF-8 bytes: decoding gives at most one unit per byte, so 256
    // units, and encoding gives at most three bytes per unit, so 768 bytes. The callers'
    // capacities of 256 and 3 * unit_count depend on these sizes.
    std::uint16_t units[256];
    unsigned char out[3 * 256];
    for (auto _ : state) {
        // One iteration runs through the whole set of pieces. With 16-byte calls that is 65536 /
        // 16 = 4096 calls if each piece is full, so the time per iteration is not the time per
        // call.
        for (const auto &p : ps) {
            benchmark::DoNotOptimize(call(t, p, units, out));
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
    // An item is one call, which makes the inverse of items per second the average cost of a call.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ps.size()));
}

// Registers validate, decode and encode rows for each size and kind under one peer name. The three
// functions must have the library's own signatures, and they are held as function pointers, so the
// library and the plain loops are called in the same way.
template <typename Validate, typename Decode, typename Encode>
void register_short(const char *peer, Validate validate, Decode decode, Encode encode) {
    struct Named {
        const char *name;
        Kind kind;
    };
    std::vector<Named> kinds;
    // Turns the index into a Kind by a cast, so the enumerators must run from 0 to kind_count - 1
    // in the order of kind_names; otherwise rows would carry the wrong label.
    for (int k = 0; k < strutil_bench::kind_count; ++k)
        kinds.push_back({strutil_bench::kind_names[k], static_cast<Kind>(k)});
    for (const std::size_t bytes : {std::size_t{16}, std::size_t{64}, std::size_t{256}})
        for (const auto &k : kinds) {
            // The lambdas below run from RunSpecifiedBenchmarks, long after this function has
            // returned and its vector is gone, so they capture by value.
            const Kind kind = k.kind;
            const std::string n = std::to_string(bytes) + "/" + k.name + "/" + peer;
            benchmark::RegisterBenchmark(("short_validate/" + n).c_str(),
                                         [=](benchmark::State &s) {
                run_short(s, kind, bytes, [=](const Text &t, const strutil_bench::Piece &p,
                                              std::uint16_t *, unsigned char *) {
                    return validate(t.utf8.data() + p.utf8_offset, p.utf8_len);
                });
            });
            benchmark::RegisterBenchmark(("short_decode/" + n).c_str(), [=](benchmark::State &s) {
                run_short(s, kind, bytes, [=](const Text &t, const strutil_bench::Piece &p,
                                              std::uint16_t *units, unsigned char *) {
                    // The signature demands this out parameter; its value is not used in the
                    // measurement.
                    std::size_t consumed;
                    return decode(t.utf8.data() + p.utf8_offset, p.utf8_len, units, 256,
                                  &consumed);
                });
            });
            benchmark::RegisterBenchmark(("short_encode/" + n).c_str(), [=](benchmark::State &s) {
                run_short(s, kind, bytes, [=](const Text &t, const strutil_bench::Piece &p,
                                              std::uint16_t *, unsigned char *out) {
                    std::size_t consumed;
                    // Three bytes is the most one 16-bit unit takes in UTF-8, so the encoder
                    // cannot run out of room: 10 units are offered 30 bytes.
                    return encode(t.units.data() + p.unit_offset, p.unit_count, out,
                                  3 * p.unit_count, &consumed);
                });
            });
        }
}

// ---- calls of one length on pools of distinct texts --------------------------

// 64 texts of each real-text kind and length: enough that no branch
// predictor learns them, few enough to stay in the first-level cache.
constexpr std::size_t pool_size = 64;

template <typename Call>
void run_pool(benchmark::State &state, Kind kind, std::size_t bytes, Call call) {
    // Built on entry, ahead of the timed loop, and freed on return; unlike the pieces of the short
    // calls it is not cached.
    const std::vector<Text> pool =
        strutil_bench::text_pool(strutil_bench::pool_source(kind), bytes, pool_size);
    std::uint16_t units[256];
    unsigned char out[3 * 256];
    for (auto _ : state) {
        for (const Text &t : pool) {
            benchmark::DoNotOptimize(call(t, units, out));
            benchmark::ClobberMemory();
        }
    }
    // Takes each text in the pool to be exactly the requested length, so 16-byte texts count as 64
    // * 16 = 1024 bytes per iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pool_size * bytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * pool_size));
}

// Without the variable this gives 40 lengths: 1 to 16, then 20 to 64 in steps of 4 (12 more), then
// 80 to 256 in steps of 16 (12 more). Just the first character of the variable is tested, so "1"
// gives 256 lengths and "0" gives the usual 40. The top length of 256 must stay within the arrays
// of run_pool.
std::vector<std::size_t> pool_lengths() {
    std::vector<std::size_t> lengths;
    const char *every = std::getenv("STRUTIL_BENCH_EVERY_LENGTH");
    for (std::size_t n = 1; n <= 256; ++n)
        if ((every != nullptr && *every == '1') || n <= 16 || (n <= 64 && n % 4 == 0) ||
            n % 16 == 0)
            lengths.push_back(n);
    return lengths;
}

template <typename Validate, typename Decode, typename Encode>
void register_pools(const char *peer, Validate validate, Decode decode, Encode encode) {
    // Starts at first_real_kind, so the kinds below it get no rows here.
    for (const std::size_t bytes : pool_lengths())
        for (int k = strutil_bench::first_real_kind; k < strutil_bench::kind_count; ++k) {
            const Kind kind = static_cast<Kind>(k);
            // The kind comes before the length here, the reverse of the short_ names, so a filter
            // written for one group does not fit the other.
            const std::string n =
                std::string(strutil_bench::kind_names[k]) + "/" + std::to_string(bytes) + "/" + peer;
            benchmark::RegisterBenchmark(("len_validate/" + n).c_str(), [=](benchmark::State &s) {
                run_pool(s, kind, bytes, [=](const Text &t, std::uint16_t *, unsigned char *) {
                    return validate(t.utf8.data(), t.utf8.size());
                });
            });
            benchmark::RegisterBenchmark(("len_decode/" + n).c_str(), [=](benchmark::State &s) {
                run_pool(s, kind, bytes, [=](const Text &t, std::uint16_t *units, unsigned char *) {
                    std::size_t consumed;
                    return decode(t.utf8.data(), t.utf8.size(), units, 256, &consumed);
                });
            });
            benchmark::RegisterBenchmark(("len_encode/" + n).c_str(), [=](benchmark::State &s) {
                run_pool(s, kind, bytes, [=](const Text &t, std::uint16_t *, unsigned char *out) {
                    std::size_t consumed;
                    // A text of at most 256 bytes has at most 256 units, so this capacity stays
                    // within the 768 bytes of run_pool's buffer.
                    return encode(t.units.data(), t.units.size(), out, 3 * t.units.size(),
                                  &consumed);
                });
            });
        }
}

// The kernels the library runs here, as the CPU reports them (the library
// asks cpuid the same questions; a build with STRUTIL_AVX2=OFF runs SSE2
// everywhere).
const char *kernels_for_this_cpu() {
#if defined(__x86_64__)
    // Fills in the CPU data that the __builtin_cpu_supports calls read. The three features are
    // required together: a CPU with AVX2 but without BMI2 is reported as sse2.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                   __builtin_cpu_supports("bmi2")
               ? "avx2"
               : "sse2";
#else
    return "the target's own";
#endif
}

void register_all() {
    struct Named {
        const char *name;
        Kind kind;
    };
    std::vector<Named> kinds;
    for (int k = 0; k < strutil_bench::kind_count; ++k)
        kinds.push_back({strutil_bench::kind_names[k], static_cast<Kind>(k)});
    // Static so that the captureless lambdas below can name them and they still exist when the
    // benchmarks run. UTF-16LE is spelled out because plain UTF-16 makes glibc write a byte order
    // mark, which would add a unit to the decoded length and fail the check in run_decode. A
    // descriptor carries conversion state, so it must not be used from two threads at once.
    static iconv_t to_utf8 = open_iconv("UTF-8", "UTF-16LE");
    static iconv_t from_utf8 = open_iconv("UTF-16LE", "UTF-8");
    // Receives the UTF-16 that iconv produces when it is used as a validator. UTF-8 gives at most
    // one unit per byte, so a text of 1,048,576 bytes fits with 16 units to spare.
    static std::vector<std::uint16_t> scratch((1u << 20) + 16);

    for (const auto &k : kinds) {
        const Kind kind = k.kind;
        const std::string n = k.name;

        benchmark::RegisterBenchmark(("validate/" + n + "/strutil").c_str(),
                                     [kind](benchmark::State &s) { run_validate(s, kind, utf8_validate); });
        benchmark::RegisterBenchmark(("validate/" + n + "/memchr").c_str(),
                                     [kind](benchmark::State &s) { run_validate(s, kind, memchr_validate); });
        benchmark::RegisterBenchmark(("validate/" + n + "/plain").c_str(),
                                     [kind](benchmark::State &s) { run_validate(s, kind, plain_validate); });
        benchmark::RegisterBenchmark(("validate/" + n + "/iconv").c_str(), [kind](benchmark::State &s) {
            run_validate(s, kind, [](const unsigned char *p, std::size_t len) {
                // iconv has no check-only mode, so validity is read from whether a full conversion
                // succeeds, and this row includes the cost of writing the output. Capacity is
                // passed in bytes, hence the doubling.
                return iconv_run(from_utf8, p, len, scratch.data(), scratch.size() * 2) ==
                               ~std::size_t{0}
                           ? 0
                           : 1;
            });
        });

        benchmark::RegisterBenchmark(("copy/" + n + "/memcpy").c_str(),
                                     [kind](benchmark::State &s) { run_copy(s, kind); });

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
                // iconv measures its input in bytes, so the unit count is doubled; the capacity is
                // in bytes already.
                return iconv_run(to_utf8, src, 2 * len, d, cap);
            });
        });
        benchmark::RegisterBenchmark(("encode/" + n + "/icu").c_str(), [kind](benchmark::State &s) {
            run_encode(s, kind, [](const std::uint16_t *src, std::size_t len, unsigned char *d, std::size_t cap) {
                // Has to be reset for each call, because ICU functions return at once when the
                // code they are given already holds a failure.
                UErrorCode err = U_ZERO_ERROR;
                int32_t out_len = 0;
                u_strToUTF8(reinterpret_cast<char *>(d), static_cast<int32_t>(cap), &out_len,
                            reinterpret_cast<const UChar *>(src), static_cast<int32_t>(len), &err);
                // A full buffer also counts as a failure in ICU, and the value returned then
                // cannot match the expected length, so run_encode aborts.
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
                // Turns bytes into units, 6 bytes into 3, but passes the failure value on unhalved
                // so that it stays recognizable.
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

    // Mostly four-byte sequences: validation only (UCS-2 holds none of them).
    benchmark::RegisterBenchmark("validate/four/strutil", [](benchmark::State &s) {
        run_validate_bytes(s, four_byte_text(), utf8_validate);
    });
    benchmark::RegisterBenchmark("validate/four/memchr", [](benchmark::State &s) {
        run_validate_bytes(s, four_byte_text(), memchr_validate);
    });
    benchmark::RegisterBenchmark("validate/four/plain", [](benchmark::State &s) {
        run_validate_bytes(s, four_byte_text(), plain_validate);
    });
    benchmark::RegisterBenchmark("validate/four/iconv", [](benchmark::State &s) {
        run_validate_bytes(s, four_byte_text(), [](const unsigned char *p, std::size_t len) {
            return iconv_run(from_utf8, p, len, scratch.data(), scratch.size() * 2) ==
                           ~std::size_t{0}
                       ? 0
                       : 1;
        });
    });

    // The functions go in the order validate, decode, encode and are used without adapters. iconv
    // and ICU have other signatures and are measured on the large texts alone.
    register_short("strutil", utf8_validate, zqclib_UTF8toUCS2, zqclib_UCS2toUTF8);
    register_short("plain", plain_validate, plain_decode, plain_encode);
    register_pools("strutil", utf8_validate, zqclib_UTF8toUCS2, zqclib_UCS2toUTF8);
    register_pools("plain", plain_validate, plain_decode, plain_encode);
}

}  // namespace

int main(int argc, char **argv) {
    benchmark::AddCustomContext("strutil kernels", kernels_for_this_cpu());
    // Must come before RunSpecifiedBenchmarks, which runs what has been registered by then. This
    // step opens the iconv descriptors and reads the environment variable; the texts themselves
    // wait until a benchmark asks for them.
    register_all();
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv, so whatever is left is unknown, and a
    // mistyped flag ends the program before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
