// The SSE2 primitives of the byte codecs (hex_bytes_driver.h says what each
// one does): included by x86/hex_bytes_sse2.cpp, whose kernels run them on
// every x86-64 CPU, and by the tests of the 16-byte blocks. It lives in an
// unnamed namespace, so that no other file's copy (compiled for another
// instruction set) can stand in for this one.
//
// The lane arithmetic of the word codecs on 16 lanes; lanes with bit 7 set
// read as negative in the signed byte compares, so they fall below every
// range. Halves of 4 bytes and fewer travel through one 64-bit register.
#ifndef STRUTIL_ZQCONVERT_X86_HEX_SSE2_H
#define STRUTIL_ZQCONVERT_X86_HEX_SSE2_H

#include <emmintrin.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "zqconvert/hex_bytes_driver.h"

namespace strutil::zqconvert {
namespace {

// The 32 digits of the 16 bytes in `bytes`, in text order: those of bytes 0
// to 7 in `first`, of bytes 8 to 15 in `second`.
inline void digits_of(__m128i bytes, __m128i &first, __m128i &second) noexcept {
    const __m128i low_bits = _mm_set1_epi8(0x0F);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), low_bits);
    const __m128i low = _mm_and_si128(bytes, low_bits);
    const auto to_digits = [](__m128i nibbles) noexcept {
        const __m128i ten_up = _mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9));
        return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')),
                            _mm_and_si128(ten_up, _mm_set1_epi8(7)));
    };
    first = to_digits(_mm_unpacklo_epi8(high, low));
    second = to_digits(_mm_unpackhi_epi8(high, low));
}

// hex2nibble on the 16 characters in c, each pair joined: the low byte of
// 16-bit lane k is hex2nibble(c[2k]) << 4 | hex2nibble(c[2k + 1]), its high
// byte 0.
inline __m128i pairs_of(__m128i c) noexcept {
    const auto in_range = [](__m128i x, char lo, char hi) noexcept {
        return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(lo - 1))),
                             _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(hi + 1))));
    };
    const __m128i digit = in_range(c, '0', '9');
    // Setting bit 5 maps 'A'..'F' onto 'a'..'f' and nothing else into it.
    const __m128i letter = in_range(_mm_or_si128(c, _mm_set1_epi8(0x20)), 'a', 'f');
    // The low four bits are the value of a digit and the value less 9 of a
    // letter; every other character gives 0.
    __m128i v = _mm_add_epi8(_mm_and_si128(c, _mm_set1_epi8(0x0F)),
                             _mm_and_si128(letter, _mm_set1_epi8(9)));
    v = _mm_and_si128(v, _mm_or_si128(digit, letter));
    return _mm_and_si128(_mm_or_si128(_mm_slli_epi16(v, 4), _mm_srli_epi16(v, 8)),
                         _mm_set1_epi16(0x00FF));
}

inline __m128i load16(const void *p) noexcept {
    return _mm_loadu_si128(static_cast<const __m128i *>(p));
}
inline void store16(void *p, __m128i v) noexcept {
    _mm_storeu_si128(static_cast<__m128i *>(p), v);
}
inline __m128i load8(const void *p) noexcept {
    return _mm_loadl_epi64(static_cast<const __m128i *>(p));
}
inline void store8(void *p, __m128i v) noexcept { _mm_storel_epi64(static_cast<__m128i *>(p), v); }
inline __m128i high8(__m128i v) noexcept { return _mm_unpackhi_epi64(v, v); }

// The `size` bytes at a, then the `size` bytes at b, in the low bytes of a
// register; size is at most 4.
template <size_t size>
inline __m128i load_two(const void *a, const void *b) noexcept {
    uint64_t x = 0;
    uint64_t y = 0;
    memcpy(&x, a, size);
    memcpy(&y, b, size);
    return _mm_cvtsi64_si128(static_cast<long long>(x | y << (8 * size)));
}

// The low `size` bytes of v at a and the `size` after them at b; size is at
// most 4.
template <size_t size>
inline void store_two(void *a, void *b, __m128i v) noexcept {
    const auto x = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
    const uint64_t y = x >> (8 * size);
    memcpy(a, &x, size);
    memcpy(b, &y, size);
}

// 16-byte blocks, halves down to 1 byte: no short call goes to the scalar
// kernel but an empty decode; the last 1 to 15 bytes of a decode of 32
// bytes or more do, and the last one of a decode of 17 bytes (there the
// halves cost 30 %; from 18 bytes on they are as fast or faster).
struct sse2_codec : codec_shape<16, 1, 1> {
    static constexpr bool pointer_loops = false;
    static constexpr size_t long_rest_in_scalar_below = 16;
    static constexpr size_t short_rest_in_scalar_below = 2;

    static void encode_block(char *dest, const unsigned char *src) noexcept {
        __m128i first;
        __m128i second;
        digits_of(load16(src), first, second);
        store16(dest, first);
        store16(dest + 16, second);
    }

    template <size_t half>
    static void encode_halves(char *dest, const unsigned char *src, size_t a, size_t b) noexcept {
        static_assert(half >= 1 && half <= 8);
        __m128i first;
        __m128i second;
        if constexpr (half == 8) {
            digits_of(_mm_unpacklo_epi64(load8(src + a), load8(src + b)), first, second);
            store16(dest + 2 * a, first);
            store16(dest + 2 * b, second);
        } else {
            digits_of(load_two<half>(src + a, src + b), first, second);
            if constexpr (half == 4) {
                store8(dest + 2 * a, first);
                store8(dest + 2 * b, high8(first));
            } else {
                store_two<2 * half>(dest + 2 * a, dest + 2 * b, first);
            }
        }
    }

    static __m128i decode_block(const char *src) noexcept {
        return _mm_packus_epi16(pairs_of(load16(src)), pairs_of(load16(src + 16)));
    }

    static void store_block(unsigned char *dest, __m128i bytes) noexcept { store16(dest, bytes); }

    template <size_t half>
    static void decode_halves(unsigned char *dest, const char *src, size_t a, size_t b) noexcept {
        static_assert(half >= 1 && half <= 8);
        if constexpr (half == 8) {
            const __m128i bytes =
                _mm_packus_epi16(pairs_of(load16(src + 2 * a)), pairs_of(load16(src + 2 * b)));
            store8(dest + a, bytes);
            store8(dest + b, high8(bytes));
        } else {
            __m128i chars;
            if constexpr (half == 4)
                chars = _mm_unpacklo_epi64(load8(src + 2 * a), load8(src + 2 * b));
            else
                chars = load_two<2 * half>(src + 2 * a, src + 2 * b);
            const __m128i pairs = pairs_of(chars);
            store_two<half>(dest + a, dest + b, _mm_packus_epi16(pairs, pairs));
        }
    }
};

}  // namespace
}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_X86_HEX_SSE2_H
