// The SSE2 kernel of zqclib_UCS2toUTF8: every x86-64 CPU, and the kernel an
// x86-64 build runs unless the run-time choice takes the AVX2 one. Until its
// vector code lands it forwards to the scalar kernel.
#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"

size_t strutil::unicode::sse2::ucs2_to_utf8(const uint16_t *src, size_t srclen,
                                          unsigned char *dest, size_t destsize,
                                          size_t *consumed) noexcept {
    return scalar::ucs2_to_utf8(src, srclen, dest, destsize, consumed);
}
