// The SSE2 kernels of zq_byte2hex and zq_hex2byte: every x86-64 CPU, and
// the kernels an x86-64 build runs unless the run-time choice takes the
// AVX2 ones. 16-byte blocks (hex_sse2.h), then the scalar kernel for the
// bytes left over.
#include <stddef.h>

#include "zqconvert/hex_kernels.h"
#include "zqconvert/x86/hex_sse2.h"

[[gnu::aligned(64)]] void strutil::zqconvert::sse2::byte2hex(char *dest, const unsigned char *src,
                                                              size_t n) noexcept {
    const size_t i = byte2hex_blocks(dest, src, n);
    scalar::byte2hex(dest + 2 * i, src + i, n - i);
}

[[gnu::aligned(64)]] void strutil::zqconvert::sse2::hex2byte(unsigned char *dest, const char *src,
                                                              size_t count) noexcept {
    const size_t i = hex2byte_blocks(dest, src, count);
    scalar::hex2byte(dest + i, src + 2 * i, count - i);
}
