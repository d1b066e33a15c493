// The kernels of the byte codecs zq_byte2hex and zq_hex2byte, one per
// instruction set. The exported functions check their contracts and then
// call a kernel with arguments that keep them: n > 0 bytes from src give
// 2 * n upper-case digits and a NUL at dest; count bytes decoded from the
// 2 * count digits at src, then a 0 byte, at dest. Every kernel writes the
// same bytes as the scalar one for every input; a vector kernel is built
// only where its instruction set can be compiled and runs only on a CPU
// that reports it. The exported functions call `active::`
// (internal/kernel_choice.h says how it is bound).
#ifndef STRUTIL_ZQCONVERT_HEX_KERNELS_H
#define STRUTIL_ZQCONVERT_HEX_KERNELS_H

#include <stddef.h>

#include "internal/kernel_choice.h"

namespace strutil::zqconvert {

using encode_kernel = void(char *dest, const unsigned char *src, size_t n) noexcept;
using decode_kernel = void(unsigned char *dest, const char *src, size_t count) noexcept;

// Portable C++ on the build's words, with SIMD32 lanes on ARM.
namespace scalar {
void byte2hex(char *dest, const unsigned char *src, size_t n) noexcept;
void hex2byte(unsigned char *dest, const char *src, size_t count) noexcept;
}  // namespace scalar

// ARM Advanced SIMD (NEON): ARMv7-A with NEON, and every AArch64 core.
namespace neon {
void byte2hex(char *dest, const unsigned char *src, size_t n) noexcept;
void hex2byte(unsigned char *dest, const char *src, size_t count) noexcept;
}  // namespace neon

// x86-64 SSE2: every x86-64 CPU; the kernels of an x86-64 build on CPUs the
// run-time choice does not send to AVX2.
namespace sse2 {
void byte2hex(char *dest, const unsigned char *src, size_t n) noexcept;
void hex2byte(unsigned char *dest, const char *src, size_t count) noexcept;
}  // namespace sse2

// x86-64 AVX2 (with BMI1, BMI2 and LZCNT): chosen at run time on CPUs that
// report it. Only files ending in _avx2.cpp are compiled for it, and they
// keep every helper in an unnamed namespace: an inline function that other
// files share would be compiled for AVX2 there too, and the linker could
// keep that copy for all its callers.
namespace avx2 {
void byte2hex(char *dest, const unsigned char *src, size_t n) noexcept;
void hex2byte(unsigned char *dest, const char *src, size_t count) noexcept;
}  // namespace avx2

// The kernels every CPU of the target runs.
#if STRUTIL_KERNELS_SSE2_BASELINE
namespace baseline = sse2;
#else
namespace baseline = scalar;
#endif

#if STRUTIL_KERNELS_CHOSEN_AT_RUN_TIME
// The kernels chosen for this CPU: the baseline ones until the choice at
// load time.
namespace chosen {
extern encode_kernel *byte2hex;
extern decode_kernel *hex2byte;
}  // namespace chosen
namespace active = chosen;
#elif STRUTIL_KERNELS_NEON_ALWAYS
namespace active = neon;
#else
namespace active = baseline;
#endif

}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_HEX_KERNELS_H
