// zqclib_UCS2toUTF8, the UCS-2 to UTF-8 encoder: the exported function,
// which calls the kernel for this build and CPU (kernels.h); the scalar
// kernels are in ucs2_to_utf8_word64.cpp and ucs2_to_utf8_word32.cpp, one
// per word width, the NEON one in neon/, the SSE2 and AVX2 ones in x86/.
#include <stddef.h>
#include <stdint.h>

#include "strutil/unicode.h"
#include "unicode/kernels.h"

#if STRUTIL_KERNELS_CHOSEN_AT_RUN_TIME
constinit strutil::unicode::encode_kernel *strutil::unicode::chosen::ucs2_to_utf8 =
    strutil::unicode::baseline::ucs2_to_utf8;
#endif

extern "C" size_t zqclib_UCS2toUTF8(const uint16_t *src, size_t srclen,
                                    unsigned char *dest, size_t destsize,
                                    size_t *consumed) noexcept {
    return strutil::unicode::active::ucs2_to_utf8(src, srclen, dest, destsize, consumed);
}
