// The NEON kernel of zqclib_UTF8toUCS2: ARMv7-A cores that report NEON, and
// every AArch64 core; built only on ARM targets with the NEON kernels.
// Until its vector code lands it forwards to the scalar kernel.
#include "internal/neon.h"

#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"

size_t strutil::unicode::neon::utf8_to_ucs2(const unsigned char *src, size_t srclen,
                                            uint16_t *dest, size_t destcount,
                                            size_t *consumed) noexcept {
    return scalar::utf8_to_ucs2(src, srclen, dest, destcount, consumed);
}
