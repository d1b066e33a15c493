// The AVX2 kernel of zqclib_UTF8toUCS2: x86-64 CPUs that report AVX2, chosen
// at run time; built unless STRUTIL_AVX2 is off. Until its vector code lands
// it forwards to the scalar kernel.
#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"

size_t strutil::unicode::avx2::utf8_to_ucs2(const unsigned char *src, size_t srclen,
                                          uint16_t *dest, size_t destcount,
                                          size_t *consumed) noexcept {
    return scalar::utf8_to_ucs2(src, srclen, dest, destcount, consumed);
}
