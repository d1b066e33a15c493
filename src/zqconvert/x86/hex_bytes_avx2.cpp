// The AVX2 kernels of zq_byte2hex and zq_hex2byte: x86-64 CPUs that report
// AVX2, chosen at run time; built unless STRUTIL_AVX2 is off. Until their
// vector code lands they forward to the SSE2 kernels.
#include <stddef.h>

#include "zqconvert/hex_kernels.h"

void strutil::zqconvert::avx2::byte2hex(char *dest, const unsigned char *src, size_t n) noexcept {
    sse2::byte2hex(dest, src, n);
}

void strutil::zqconvert::avx2::hex2byte(unsigned char *dest, const char *src,
                                        size_t count) noexcept {
    sse2::hex2byte(dest, src, count);
}
