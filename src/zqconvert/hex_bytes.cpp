// zq_byte2hex and zq_hex2byte, the byte codecs: the exported functions,
// which check their contracts and then call the kernel for this build and
// CPU (hex_kernels.h); the scalar kernels are in hex_bytes_scalar.cpp, the
// NEON ones in neon/, the SSE2 and AVX2 ones in x86/.
#include <stddef.h>

#include "internal/contract.h"
#include "strutil/format.h"
#include "zqconvert/hex_kernels.h"

#if STRUTIL_KERNELS_CHOSEN_AT_RUN_TIME
constinit strutil::zqconvert::encode_kernel *strutil::zqconvert::chosen::byte2hex =
    strutil::zqconvert::baseline::byte2hex;
constinit strutil::zqconvert::decode_kernel *strutil::zqconvert::chosen::hex2byte =
    strutil::zqconvert::baseline::hex2byte;
#endif

extern "C" void zq_byte2hex(char *dest, size_t destsize, const unsigned char *src,
                            size_t n) noexcept {
    STRUTIL_REQUIRE(n > 0, "n > 0");
    // The true value of n * 2 + 1, which may not fit in a size_t, against
    // destsize: n * 2 + 1 <= destsize holds exactly when n <= (destsize - 1) / 2.
    STRUTIL_REQUIRE(destsize > 0 && n <= (destsize - 1) / 2, "n * 2 + 1 <= destsize");
    strutil::zqconvert::active::byte2hex(dest, src, n);
}

extern "C" void zq_hex2byte(unsigned char *dest, size_t destsize, const char *src,
                            size_t n) noexcept {
    STRUTIL_REQUIRE(dest != nullptr, "dest != ((void *)0)");
    STRUTIL_REQUIRE(src != nullptr, "src != ((void *)0)");
    STRUTIL_REQUIRE(destsize >= n / 2 + 1, "destsize >= n / 2 + 1");
    STRUTIL_REQUIRE((n % 2) == 0, "(n % 2) == 0");
    strutil::zqconvert::active::hex2byte(dest, src, n / 2);
}
