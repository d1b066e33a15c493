// Whether the C library's strtod rounds to nearest at this moment, read from
// the register it reads, on every target. The number paths that round on
// their own (src/zqconvert/decimal_to_double.h) round to nearest only, so
// they run only where this holds; under any other mode strtod decides.
//
// glibc's strtod takes the mode from fegetround's source: the x87 control
// word on x86-64, FPCR on AArch64, FPSCR on 32-bit ARM, and there only on a
// CPU with a VFP unit (HWCAP_VFP); without one the mode is always to
// nearest. fegetround itself lives in libm, which the library does not link.
#ifndef STRUTIL_ZQCONVERT_ROUNDING_MODE_H
#define STRUTIL_ZQCONVERT_ROUNDING_MODE_H

#include <stdint.h>

#if defined(__arm__) && defined(__SOFTFP__)
#include <sys/auxv.h>
#endif

namespace strutil::zqconvert {

inline bool rounds_to_nearest() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return (control & 0xC00u) == 0;
#elif defined(__aarch64__)
    uint64_t fpcr;
    __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
    return (fpcr & (3u << 22)) == 0;
#elif defined(__arm__)
#if defined(__SOFTFP__)
    // HWCAP_VFP of the Linux ARM ABI, named here because glibc and musl
    // spell it differently. The coprocessor form of vmrs needs no VFP
    // instructions from the assembler of a soft-float build.
    constexpr unsigned long hwcap_vfp = 1ul << 6;
    if ((getauxval(AT_HWCAP) & hwcap_vfp) == 0) return true;
    uint32_t fpscr;
    __asm__ volatile("mrc p10, 7, %0, cr1, cr0, 0" : "=r"(fpscr));
#else
    uint32_t fpscr;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(fpscr));
#endif
    return (fpscr & (3u << 22)) == 0;
#else
    return false;  // unknown: leave every rounding to the C library
#endif
}

}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_ROUNDING_MODE_H
