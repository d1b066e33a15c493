// The kernels of the byte codecs zq_byte2hex and zq_hex2byte, one per
// instruction set. The exported functions check their contracts and then
// call a kernel with arguments that keep them: n > 0 bytes from src give
// 2 * n upper-case digits and a NUL at dest; count bytes decoded from the
// 2 * count digits at src, then a 0 byte, at dest. Every kernel writes the
// same bytes as the scalar one for every input; a vector kernel is built
// only where its instruction set can be compiled and runs only on a CPU
// that reports it.
#ifndef STRUTIL_ZQCONVERT_HEX_KERNELS_H
#define STRUTIL_ZQCONVERT_HEX_KERNELS_H

#include <stddef.h>

namespace strutil::zqconvert {

// Portable C++ on the build's words, with SSE2 blocks on x86-64 and SIMD32
// lanes on ARM.
namespace scalar {
void byte2hex(char *dest, const unsigned char *src, size_t n) noexcept;
void hex2byte(unsigned char *dest, const char *src, size_t count) noexcept;
}  // namespace scalar

// ARM Advanced SIMD (NEON): ARMv7-A with NEON, and every AArch64 core.
namespace neon {
void byte2hex(char *dest, const unsigned char *src, size_t n) noexcept;
void hex2byte(unsigned char *dest, const char *src, size_t count) noexcept;
}  // namespace neon

}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_HEX_KERNELS_H
