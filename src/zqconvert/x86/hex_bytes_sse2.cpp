// The SSE2 kernels of zq_byte2hex and zq_hex2byte: every x86-64 CPU, and
// the kernels an x86-64 build runs unless the run-time choice takes the
// AVX2 ones. The driver of hex_bytes_driver.h over the primitives of
// hex_sse2.h.
#include <stddef.h>

#include "zqconvert/hex_kernels.h"
#include "zqconvert/x86/hex_sse2.h"

// Both kernels start on a 64-byte boundary, so that where their loops fall,
// and with it their speed, does not depend on the size of the code linked
// before them.
[[gnu::aligned(64)]] void strutil::zqconvert::sse2::byte2hex(char *dest, const unsigned char *src,
                                                              size_t n) noexcept {
    byte2hex_with<sse2_codec>(dest, src, n);
}

[[gnu::aligned(64)]] void strutil::zqconvert::sse2::hex2byte(unsigned char *dest, const char *src,
                                                              size_t count) noexcept {
    hex2byte_with<sse2_codec>(dest, src, count);
}
