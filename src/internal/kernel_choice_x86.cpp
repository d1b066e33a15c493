// The kernel choice of an x86-64 build with the AVX2 kernels: made once,
// when the library is loaded, from the CPU's own report (cpuid) and the
// register state the operating system saves (xgetbv). On a CPU that reports
// AVX2, BMI1, BMI2 and LZCNT (the AVX2 kernels are compiled for all four)
// with YMM state saved, every family's pointer is set to its AVX2 kernel;
// otherwise the pointers keep the SSE2 kernels they start at. A constructor
// rather than GNU ifunc, so the library loads on C libraries without ifunc
// (musl) as well; <cpuid.h> is header-only, so the choice calls nothing.
// Compiled to nothing on every other target and build.
#include "internal/kernel_choice.h"

#if defined(STRUTIL_KERNELS_CHOSEN_X86)

#include <cpuid.h>
#include <stdint.h>

#include "unicode/kernels.h"
#include "zqconvert/hex_kernels.h"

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

// A shared library's constructors run before those of the programs and
// libraries that link to it, so every call from them already sees the
// choice; a call before it (from a constructor of a library loaded earlier)
// runs the SSE2 kernel, which is right on every x86-64 CPU.
[[gnu::constructor]] void choose_kernels() noexcept {
    if (!strutil::internal::cpu_reports_avx2()) return;
    namespace unicode = strutil::unicode;
    namespace zqconvert = strutil::zqconvert;
    unicode::chosen::utf8_validate = unicode::avx2::utf8_validate;
    unicode::chosen::utf8_to_ucs2 = unicode::avx2::utf8_to_ucs2;
    unicode::chosen::ucs2_to_utf8 = unicode::avx2::ucs2_to_utf8;
    zqconvert::chosen::byte2hex = zqconvert::avx2::byte2hex;
    zqconvert::chosen::hex2byte = zqconvert::avx2::hex2byte;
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
