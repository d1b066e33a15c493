// The SSE2 kernel of zqclib_UTF8toUCS2: every x86-64 CPU, and the kernel an
// x86-64 build runs unless the run-time choice takes the AVX2 one. Until its
// vector code lands it forwards to the scalar kernel.
#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"

size_t strutil::unicode::sse2::utf8_to_ucs2(const unsigned char *src, size_t srclen,
                                          uint16_t *dest, size_t destcount,
                                          size_t *consumed) noexcept {
    return scalar::utf8_to_ucs2(src, srclen, dest, destcount, consumed);
}
