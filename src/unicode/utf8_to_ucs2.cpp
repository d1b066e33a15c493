// zqclib_UTF8toUCS2, the UTF-8 to UCS-2 decoder: the exported function,
// which calls the kernel for this build and CPU (kernels.h); the scalar
// kernels are in utf8_to_ucs2_word64.cpp and utf8_to_ucs2_word32.cpp, one
// per word width, the NEON one in neon/, the SSE2 and AVX2 ones in x86/.
#include <stddef.h>
#include <stdint.h>

#include "strutil/unicode.h"
#include "unicode/kernels.h"

#if STRUTIL_KERNELS_CHOSEN_AT_RUN_TIME
constinit strutil::unicode::decode_kernel *strutil::unicode::chosen::utf8_to_ucs2 =
    strutil::unicode::baseline::utf8_to_ucs2;
#endif

extern "C" size_t zqclib_UTF8toUCS2(const unsigned char *src, size_t srclen,
                                    uint16_t *dest, size_t destcount,
                                    size_t *consumed) noexcept {
    return strutil::unicode::active::utf8_to_ucs2(src, srclen, dest, destcount, consumed);
}
