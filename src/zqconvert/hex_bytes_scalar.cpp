// The scalar kernels of zq_byte2hex and zq_hex2byte: portable C++ on the
// build's words, run on every target without x86 kernels and on CPUs
// without a vector kernel, and by the vector kernels for calls shorter than
// their narrowest vector step (hex_bytes_driver.h). The word path of the build
// (hex_word64.h, or hex_word32.h on the 32-bit targets and in
// STRUTIL_WORD_BITS=32 builds); the bytes left over go through the
// per-character codecs.
#include <stddef.h>

#include "internal/target.h"
#include "zqconvert/hex_digit.h"
#include "zqconvert/hex_kernels.h"

#if STRUTIL_WORD32
#include "zqconvert/hex_word32.h"
namespace words = strutil::zqconvert::word32;
#else
#include "zqconvert/hex_word64.h"
namespace words = strutil::zqconvert::word64;
#endif

namespace {

using strutil::zqconvert::hex2nibble;
using strutil::zqconvert::nibble2hex;

inline char high_digit(unsigned char b) noexcept {
    return static_cast<char>(nibble2hex((b & 0xF0) >> 4));
}

inline char low_digit(unsigned char b) noexcept {
    return static_cast<char>(nibble2hex(b & 0x0F));
}

}  // namespace

// Both kernels start on a 64-byte boundary, so that where their loops fall,
// and with it their speed (a swing of 9 % was measured on x86-64), does not
// depend on the size of the code linked before them.
[[gnu::aligned(64)]] void strutil::zqconvert::scalar::byte2hex(char *dest, const unsigned char *src,
                                                                size_t n) noexcept {
    size_t i = words::byte2hex_words(dest, src, 0, n);
    for (; i < n; ++i) {
        dest[2 * i] = high_digit(src[i]);
        dest[2 * i + 1] = low_digit(src[i]);
    }
    dest[2 * n] = '\0';
}

[[gnu::aligned(64)]] void strutil::zqconvert::scalar::hex2byte(unsigned char *dest, const char *src,
                                                                size_t count) noexcept {
    size_t i = words::hex2byte_words(dest, src, 0, count);
    for (; i < count; ++i)
        dest[i] = static_cast<unsigned char>(hex2nibble(src[2 * i]) << 4 |
                                             hex2nibble(src[2 * i + 1]));
    dest[count] = 0;
}
