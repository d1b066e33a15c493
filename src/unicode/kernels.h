// The kernels of the Unicode group. Each has the contract of the exported
// function it serves (include/strutil/unicode.h), with the same arguments,
// result and written elements for every input, cut and room; they differ
// only in the instructions they use. The scalar kernels run on every
// target; a vector kernel is built only where its instruction set can be
// compiled, and runs only on a CPU that reports it. The family files call
// `active::` (internal/kernel_choice.h says how it is bound).
#ifndef STRUTIL_UNICODE_KERNELS_H
#define STRUTIL_UNICODE_KERNELS_H

#include <stddef.h>
#include <stdint.h>

#include "internal/kernel_choice.h"

namespace strutil::unicode {

using validate_kernel = int(const unsigned char *s, size_t len) noexcept;
using decode_kernel = size_t(const unsigned char *src, size_t srclen, uint16_t *dest,
                             size_t destcount, size_t *consumed) noexcept;
using encode_kernel = size_t(const uint16_t *src, size_t srclen, unsigned char *dest,
                             size_t destsize, size_t *consumed) noexcept;

// Portable C++ on the build's words (internal/target.h).
namespace scalar {
int utf8_validate(const unsigned char *s, size_t len) noexcept;
size_t utf8_to_ucs2(const unsigned char *src, size_t srclen, uint16_t *dest,
                    size_t destcount, size_t *consumed) noexcept;
size_t ucs2_to_utf8(const uint16_t *src, size_t srclen, unsigned char *dest,
                    size_t destsize, size_t *consumed) noexcept;
}  // namespace scalar

// ARM Advanced SIMD (NEON): ARMv7-A with NEON, and every AArch64 core.
namespace neon {
int utf8_validate(const unsigned char *s, size_t len) noexcept;
size_t utf8_to_ucs2(const unsigned char *src, size_t srclen, uint16_t *dest,
                    size_t destcount, size_t *consumed) noexcept;
size_t ucs2_to_utf8(const uint16_t *src, size_t srclen, unsigned char *dest,
                    size_t destsize, size_t *consumed) noexcept;
}  // namespace neon

// x86-64 SSE2: every x86-64 CPU; the kernels of an x86-64 build on CPUs the
// run-time choice does not send to AVX2.
namespace sse2 {
int utf8_validate(const unsigned char *s, size_t len) noexcept;
size_t utf8_to_ucs2(const unsigned char *src, size_t srclen, uint16_t *dest,
                    size_t destcount, size_t *consumed) noexcept;
size_t ucs2_to_utf8(const uint16_t *src, size_t srclen, unsigned char *dest,
                    size_t destsize, size_t *consumed) noexcept;
}  // namespace sse2

// x86-64 AVX2 (with BMI1, BMI2 and LZCNT): chosen at run time on CPUs that
// report it. Only files ending in _avx2.cpp are compiled for it, and they
// keep every helper in an unnamed namespace: an inline function that other
// files share would be compiled for AVX2 there too, and the linker could
// keep that copy for all its callers.
namespace avx2 {
int utf8_validate(const unsigned char *s, size_t len) noexcept;
size_t utf8_to_ucs2(const unsigned char *src, size_t srclen, uint16_t *dest,
                    size_t destcount, size_t *consumed) noexcept;
size_t ucs2_to_utf8(const uint16_t *src, size_t srclen, unsigned char *dest,
                    size_t destsize, size_t *consumed) noexcept;
}  // namespace avx2

// The kernels every CPU of the target runs.
#if STRUTIL_KERNELS_SSE2_BASELINE
namespace baseline = sse2;
#else
namespace baseline = scalar;
#endif

#if STRUTIL_KERNELS_CHOSEN_AT_RUN_TIME
// The kernels chosen for this CPU: the baseline ones until the choice at
// load time, which each family file's pointer starts at.
namespace chosen {
extern validate_kernel *utf8_validate;
extern decode_kernel *utf8_to_ucs2;
extern encode_kernel *ucs2_to_utf8;
}  // namespace chosen
namespace active = chosen;
#elif STRUTIL_KERNELS_NEON_ALWAYS
namespace active = neon;
#else
namespace active = baseline;
#endif

}  // namespace strutil::unicode

#endif  // STRUTIL_UNICODE_KERNELS_H
