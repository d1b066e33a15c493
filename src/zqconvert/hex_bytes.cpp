// Byte codecs: zq_byte2hex and zq_hex2byte.
//
// Both work many characters at a time with the codecs of nibble.h, which
// compute the same characters and values as the per-character codecs on all
// lanes at once: on 64-bit words eight characters a step, after whole
// blocks of 16 bytes where the target has 16-byte vector registers; on
// 32-bit words the four byte lanes of a word, with ARM's SIMD32
// instructions where the target has them (their portable twins elsewhere,
// so that a host build with 32-bit words runs the same arithmetic). The
// bytes left over at the end go through the per-character codecs.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "internal/contract.h"
#include "internal/target.h"
#include "strutil/format.h"
#include "zqconvert/hex_kernels.h"
#include "zqconvert/nibble.h"

namespace {

using strutil::internal::word;
using strutil::internal::word32;
using strutil::zqconvert::decode_lanes;
using strutil::zqconvert::decode_word;
using strutil::zqconvert::encode_lanes;
using strutil::zqconvert::encode_word;
using strutil::zqconvert::hex2nibble;
using strutil::zqconvert::nibble2hex;

// The eight digits of the four bytes at src, at dest.
inline void put_lanes(char *dest, const unsigned char *src) noexcept {
    uint32_t first;
    uint32_t second;
    encode_lanes(src, first, second);
    memcpy(dest, &first, sizeof first);
    memcpy(dest + 4, &second, sizeof second);
}

inline char high_digit(unsigned char b) noexcept {
    return static_cast<char>(nibble2hex((b & 0xF0) >> 4));
}

inline char low_digit(unsigned char b) noexcept {
    return static_cast<char>(nibble2hex(b & 0x0F));
}

}  // namespace

// Both kernels start on a 64-byte boundary, so that where their 16-byte loops
// fall, and with it their speed on x86-64 (a swing of 9 % was measured),
// does not depend on the size of the code linked before them.
[[gnu::aligned(64)]] void strutil::zqconvert::scalar::byte2hex(char *dest, const unsigned char *src,
                                                                size_t n) noexcept {
    size_t i = 0;
#if STRUTIL_HAVE_SSE2
    for (; n - i >= 16; i += 16) {
        __m128i first;
        __m128i second;
        strutil::zqconvert::encode_block(src + i, first, second);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + 2 * i), first);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + 2 * i + 16), second);
    }
#endif
    if constexpr (word32) {
        // Four words a step: the loop's own work is shared by 16 bytes.
        for (; n - i >= 16; i += 16) {
            put_lanes(dest + 2 * i, src + i);
            put_lanes(dest + 2 * i + 8, src + i + 4);
            put_lanes(dest + 2 * i + 16, src + i + 8);
            put_lanes(dest + 2 * i + 24, src + i + 12);
        }
        for (; n - i >= 4; i += 4) put_lanes(dest + 2 * i, src + i);
    } else {
        constexpr size_t step = sizeof(word) / 2;
        for (; n - i >= step; i += step) {
            const word digits = encode_word<word>(src + i);
            memcpy(dest + 2 * i, &digits, sizeof digits);
        }
    }
    for (; i < n; ++i) {
        dest[2 * i] = high_digit(src[i]);
        dest[2 * i + 1] = low_digit(src[i]);
    }
    dest[2 * n] = '\0';
}

[[gnu::aligned(64)]] void strutil::zqconvert::scalar::hex2byte(unsigned char *dest, const char *src,
                                                                size_t count) noexcept {
    size_t i = 0;
#if STRUTIL_HAVE_SSE2
    for (; count - i >= 16; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + i),
                         strutil::zqconvert::decode_block(src + 2 * i));
#endif
    if constexpr (word32) {
        for (; count - i >= 4; i += 4) {
            const uint32_t bytes = decode_lanes(src + 2 * i);
            memcpy(dest + i, &bytes, 4);
        }
    } else {
        constexpr size_t step = sizeof(word) / 2;
        for (; count - i >= step; i += step) {
            const word bytes = decode_word<word>(src + 2 * i);
            memcpy(dest + i, &bytes, step);
        }
    }
    for (; i < count; ++i)
        dest[i] = static_cast<unsigned char>(hex2nibble(src[2 * i]) << 4 |
                                             hex2nibble(src[2 * i + 1]));
    dest[count] = 0;
}

#if STRUTIL_KERNELS_CHOSEN_AT_RUN_TIME
constinit strutil::zqconvert::encode_kernel *strutil::zqconvert::chosen::byte2hex =
    strutil::zqconvert::scalar::byte2hex;
constinit strutil::zqconvert::decode_kernel *strutil::zqconvert::chosen::hex2byte =
    strutil::zqconvert::scalar::hex2byte;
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
