// The kernels of the Unicode group. Each has the contract of the exported
// function it serves (include/strutil/unicode.h), with the same arguments,
// result and written elements for every input, cut and room; they differ
// only in the instructions they use. The scalar kernels run on every
// target; a vector kernel is built only where its instruction set can be
// compiled, and runs only on a CPU that reports it. The family files
// choose.
#ifndef STRUTIL_UNICODE_KERNELS_H
#define STRUTIL_UNICODE_KERNELS_H

#include <stddef.h>
#include <stdint.h>

namespace strutil::unicode {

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

}  // namespace strutil::unicode

#endif  // STRUTIL_UNICODE_KERNELS_H
