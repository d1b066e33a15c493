// The NEON kernel of zqclib_UCS2toUTF8: ARMv7-A cores that report NEON, and
// every AArch64 core; built only on ARM targets with the NEON kernels.
// Until its vector code lands it forwards to the scalar kernel.
#include "internal/neon.h"

#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"

size_t strutil::unicode::neon::ucs2_to_utf8(const uint16_t *src, size_t srclen,
                                            unsigned char *dest, size_t destsize,
                                            size_t *consumed) noexcept {
    return scalar::ucs2_to_utf8(src, srclen, dest, destsize, consumed);
}
