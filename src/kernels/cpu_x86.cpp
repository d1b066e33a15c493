// Whether an x86-64 CPU runs the AVX2 kernels: read from the CPU's own
// report (cpuid) and the register state the operating system saves
// (xgetbv). The AVX2 kernels are compiled for AVX2, BMI1, BMI2 and LZCNT,
// so all four must be reported, with YMM state saved. <cpuid.h> is
// header-only, so the reading calls nothing. Also the load-time choice that
// follows from it (choice.h). Compiled to nothing on every other target and
// build.
#include "internal/kernel_choice.h"
#include "kernels/choice.h"

#if defined(STRUTIL_KERNELS_CHOSEN_X86)

#include <cpuid.h>
#include <stdint.h>

namespace {

// Leaf 1, ECX.
constexpr unsigned cpuid1_osxsave = 1u << 27;
constexpr unsigned cpuid1_avx = 1u << 28;
// Leaf 7 subleaf 0, EBX.
constexpr unsigned cpuid7_bmi1 = 1u << 3;
constexpr unsigned cpuid7_avx2 = 1u << 5;
constexpr unsigned cpuid7_bmi2 = 1u << 8;
// Leaf 0x80000001, ECX: LZCNT (AMD's ABM).
constexpr unsigned cpuid_ext1_lzcnt = 1u << 5;
// XCR0: SSE (XMM) and AVX (upper YMM) state enabled by the OS.
constexpr uint64_t xcr0_xmm_ymm = 0x6;

uint64_t xcr0() noexcept {
    unsigned lo = 0;
    unsigned hi = 0;
    // Inline rather than _xgetbv, which needs -mxsave on this file.
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0u));
    return static_cast<uint64_t>(hi) << 32 | lo;
}

[[gnu::constructor]] void choose_kernels_at_load() noexcept {
    strutil::kernels::choose_kernels();
}

}  // namespace

// __get_cpuid leaves its outputs as they are for a leaf the CPU lacks: a
// leaf it does not have reports no feature.
bool strutil::internal::cpu_reports_avx2() noexcept {
    unsigned eax = 0;
    unsigned leaf1_ecx = 0;
    unsigned leaf7_ebx = 0;
    unsigned ext1_ecx = 0;
    unsigned unused = 0;
    __get_cpuid(1, &eax, &unused, &leaf1_ecx, &unused);
    constexpr unsigned leaf1 = cpuid1_osxsave | cpuid1_avx;
    // xgetbv is valid only once OSXSAVE is known to be set.
    if ((leaf1_ecx & leaf1) != leaf1 || (xcr0() & xcr0_xmm_ymm) != xcr0_xmm_ymm) return false;
    __get_cpuid_count(7, 0, &eax, &leaf7_ebx, &unused, &unused);
    __get_cpuid(0x80000001u, &eax, &unused, &ext1_ecx, &unused);
    constexpr unsigned leaf7 = cpuid7_bmi1 | cpuid7_avx2 | cpuid7_bmi2;
    return ((leaf7_ebx & leaf7) == leaf7) & ((ext1_ecx & cpuid_ext1_lzcnt) != 0);
}

#endif
