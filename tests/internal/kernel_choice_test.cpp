// Which kernels the exported functions run on this CPU, on every build: the
// same instruction set for all five, the one the CPU's report calls for,
// and, where the test command names one in STRUTIL_EXPECT_KERNELS ("neon",
// "scalar", "avx2" or "sse2"), that one, so that a run meant for one path
// (qemu-arm -cpu cortex-a9 or cortex-a9,neon=off, qemu-x86_64 -cpu Haswell
// or Nehalem) fails if it silently took the other.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "internal/kernel_choice.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif
#include "kernels/kernel_table.h"

namespace {

namespace kernels = strutil::kernels;
namespace unicode = strutil::unicode;
namespace zqconvert = strutil::zqconvert;

template <typename Fn, size_t N>
std::string kernel_name(Fn *active, const kernels::kernel<Fn> (&table)[N]) {
    const kernels::kernel<Fn> *row = kernels::row_of(table, active);
    return row != nullptr ? row->name : "unknown";
}

struct Active {
    const char *function;
    std::string kernel;
};

std::vector<Active> active_kernels() {
    return {
        {"utf8_validate", kernel_name(unicode::active::utf8_validate, kernels::utf8_validate_kernels)},
        {"zqclib_UTF8toUCS2", kernel_name(unicode::active::utf8_to_ucs2, kernels::utf8_to_ucs2_kernels)},
        {"zqclib_UCS2toUTF8", kernel_name(unicode::active::ucs2_to_utf8, kernels::ucs2_to_utf8_kernels)},
        {"zq_byte2hex", kernel_name(zqconvert::active::byte2hex, kernels::byte2hex_kernels)},
        {"zq_hex2byte", kernel_name(zqconvert::active::hex2byte, kernels::hex2byte_kernels)},
    };
}

// The kernels this CPU calls for: NEON where the build has the NEON kernels
// and the CPU reports NEON (every AArch64 core does), AVX2 where the build
// has the AVX2 kernels and the CPU reports AVX2, SSE2 on every other x86-64
// CPU of a build with the x86 kernels, the scalar ones everywhere else.
std::string kernels_for_this_cpu() {
#if defined(STRUTIL_KERNELS_CHOSEN_ARM)
    return strutil::internal::cpu_reports_neon() ? "neon" : "scalar";
#elif defined(STRUTIL_KERNELS_CHOSEN_X86)
    return strutil::internal::cpu_reports_avx2() ? "avx2" : "sse2";
#elif STRUTIL_KERNELS_NEON_ALWAYS
    return "neon";
#elif STRUTIL_KERNELS_SSE2_BASELINE
    return "sse2";
#else
    return "scalar";
#endif
}

TEST(KernelChoice, FollowsWhatTheCpuReports) {
    const std::string want = kernels_for_this_cpu();
    std::printf("kernels for this CPU: %s\n", want.c_str());
    for (const Active &a : active_kernels()) {
        std::printf("  %-18s %s\n", a.function, a.kernel.c_str());
        EXPECT_EQ(a.kernel, want) << a.function;
    }
}

TEST(KernelChoice, IsTheOneTheTestCommandExpects) {
    const char *expected = std::getenv("STRUTIL_EXPECT_KERNELS");
    if (expected == nullptr) return;  // a run that names no path
    for (const Active &a : active_kernels()) EXPECT_EQ(a.kernel, expected) << a.function;
}

#if defined(STRUTIL_KERNELS_CHOSEN_X86)
// The library's own reading of cpuid against the compiler's (libgcc's,
// which checks the operating system's YMM state too): a wrong bit in either
// shows. Neither GCC nor clang names LZCNT in a way both accept, so that
// bit is read here directly.
TEST(KernelChoice, Avx2ReportAgreesWithTheCompilersReading) {
    __builtin_cpu_init();
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    const bool lzcnt = __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx) != 0 && (ecx & (1u << 5));
    const bool compiler = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                          __builtin_cpu_supports("bmi2") && lzcnt;
    EXPECT_EQ(strutil::internal::cpu_reports_avx2(), compiler);
}
#endif

}  // namespace
