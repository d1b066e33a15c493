// The NEON kernels of zq_byte2hex and zq_hex2byte: ARMv7-A cores that
// report NEON, and every AArch64 core; built only on ARM targets with the
// NEON kernels. Until their vector code lands they forward to the scalar
// kernels.
#include "internal/neon.h"

#include <stddef.h>

#include "zqconvert/hex_kernels.h"

void strutil::zqconvert::neon::byte2hex(char *dest, const unsigned char *src,
                                        size_t n) noexcept {
    scalar::byte2hex(dest, src, n);
}

void strutil::zqconvert::neon::hex2byte(unsigned char *dest, const char *src,
                                        size_t count) noexcept {
    scalar::hex2byte(dest, src, count);
}
