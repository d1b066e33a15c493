// The AVX2 kernel of zqclib_UCS2toUTF8: x86-64 CPUs that report AVX2, chosen
// at run time; built unless STRUTIL_AVX2 is off. Until its vector code lands
// it forwards to the scalar kernel.
#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"

size_t strutil::unicode::avx2::ucs2_to_utf8(const uint16_t *src, size_t srclen,
                                          unsigned char *dest, size_t destsize,
                                          size_t *consumed) noexcept {
    return scalar::ucs2_to_utf8(src, srclen, dest, destsize, consumed);
}
