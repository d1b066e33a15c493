// The NEON kernel of utf8_validate: ARMv7-A cores that report NEON, and
// every AArch64 core; built only on ARM targets with the NEON kernels.
// Until its vector code lands it forwards to the scalar kernel.
#include "internal/neon.h"

#include <stddef.h>

#include "unicode/kernels.h"

int strutil::unicode::neon::utf8_validate(const unsigned char *s, size_t len) noexcept {
    return scalar::utf8_validate(s, len);
}
