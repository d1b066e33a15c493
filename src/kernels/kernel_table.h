// The kernels of every vectorised family, one table per family: each row
// names a kernel, says whether the CPU running this code can run it, and
// holds its function. Rows come best first and end with the scalar kernel,
// which runs everywhere. The load-time choice (choice.h) takes the first
// row this CPU runs; the kernel tests, the fuzz targets and the benchmarks
// iterate the same rows, so a kernel added here is chosen, tested, fuzzed
// and measured without another list to edit. Adding an instruction set is
// one primitives file per family and one row per table.
//
// Every row of an x86-64 or ARM build is compiled in whether or not this
// CPU runs it; only `runs_here()` tells. The tables sit above the groups:
// the Unicode group calls nothing, so the CPU tests they point to live
// here, not there.
#ifndef STRUTIL_KERNELS_KERNEL_TABLE_H
#define STRUTIL_KERNELS_KERNEL_TABLE_H

#include <stddef.h>

#include "internal/kernel_choice.h"
#include "unicode/kernels.h"
#include "zqconvert/hex_kernels.h"

namespace strutil::kernels {

template <typename Fn>
struct kernel {
    const char *name;  // "avx2", "sse2", "neon", "scalar"
    bool (*runs_here)() noexcept;
    Fn *fn;
};

inline bool runs_everywhere() noexcept { return true; }

#if defined(STRUTIL_KERNELS_CHOSEN_X86)
constexpr auto avx2_runs_here = internal::cpu_reports_avx2;
#endif
#if defined(STRUTIL_KERNELS_CHOSEN_ARM)
constexpr auto neon_runs_here = internal::cpu_reports_neon;
#elif STRUTIL_KERNELS_NEON_ALWAYS
constexpr auto neon_runs_here = runs_everywhere;
#endif

// The rows of one family's table, for the kernels `group::isa::name` that
// this build holds.
#if defined(STRUTIL_KERNELS_CHOSEN_X86)
#define STRUTIL_AVX2_ROW(group, name) {"avx2", avx2_runs_here, group::avx2::name},
#else
#define STRUTIL_AVX2_ROW(group, name)
#endif
#if STRUTIL_KERNELS_SSE2_BASELINE
#define STRUTIL_SSE2_ROW(group, name) {"sse2", runs_everywhere, group::sse2::name},
#else
#define STRUTIL_SSE2_ROW(group, name)
#endif
#if defined(STRUTIL_KERNELS_CHOSEN_ARM) || STRUTIL_KERNELS_NEON_ALWAYS
#define STRUTIL_NEON_ROW(group, name) {"neon", neon_runs_here, group::neon::name},
#else
#define STRUTIL_NEON_ROW(group, name)
#endif
#define STRUTIL_KERNEL_ROWS(group, name)                                          \
    STRUTIL_AVX2_ROW(group, name) STRUTIL_SSE2_ROW(group, name)                   \
    STRUTIL_NEON_ROW(group, name) {"scalar", runs_everywhere, group::scalar::name}

constexpr kernel<unicode::validate_kernel> utf8_validate_kernels[] = {
    STRUTIL_KERNEL_ROWS(unicode, utf8_validate)};
constexpr kernel<unicode::decode_kernel> utf8_to_ucs2_kernels[] = {
    STRUTIL_KERNEL_ROWS(unicode, utf8_to_ucs2)};
constexpr kernel<unicode::encode_kernel> ucs2_to_utf8_kernels[] = {
    STRUTIL_KERNEL_ROWS(unicode, ucs2_to_utf8)};
constexpr kernel<zqconvert::encode_kernel> byte2hex_kernels[] = {
    STRUTIL_KERNEL_ROWS(zqconvert, byte2hex)};
constexpr kernel<zqconvert::decode_kernel> hex2byte_kernels[] = {
    STRUTIL_KERNEL_ROWS(zqconvert, hex2byte)};

#undef STRUTIL_KERNEL_ROWS
#undef STRUTIL_NEON_ROW
#undef STRUTIL_SSE2_ROW
#undef STRUTIL_AVX2_ROW

// The tables have internal linkage (each file that includes them holds its
// own copy of a few rows): a shared name would be a global symbol of the
// static library, which exports the public functions only.

// The first row of `table` that this CPU runs: the row the load-time
// choice takes. The last row runs everywhere, so there always is one.
template <typename Fn, size_t N>
const kernel<Fn> &first_runnable(const kernel<Fn> (&table)[N]) noexcept {
    for (const kernel<Fn> &k : table)
        if (k.runs_here()) return k;
    return table[N - 1];
}

// The row of `table` whose function is `fn`, or null: how a test names
// the kernel an exported function was bound to.
template <typename Fn, size_t N>
const kernel<Fn> *row_of(const kernel<Fn> (&table)[N], Fn *fn) noexcept {
    for (const kernel<Fn> &k : table)
        if (k.fn == fn) return &k;
    return nullptr;
}

}  // namespace strutil::kernels

#endif  // STRUTIL_KERNELS_KERNEL_TABLE_H
