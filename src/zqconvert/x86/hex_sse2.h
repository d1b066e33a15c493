// The byte codecs' 16-byte blocks on SSE2: x86-64, which always has it,
// unless the build runs the 32-bit word paths (STRUTIL_WORD_BITS=32);
// hex_bytes_scalar.cpp runs them before its word path. The lane arithmetic
// of the word codecs on 16 lanes; lanes with bit 7 set read as negative in
// the signed byte compares, so they fall below every range.
#ifndef STRUTIL_ZQCONVERT_X86_HEX_SSE2_H
#define STRUTIL_ZQCONVERT_X86_HEX_SSE2_H

#include <emmintrin.h>
#include <stddef.h>

namespace strutil::zqconvert {

// The 32 digits of the 16 bytes at src, in text order, as two vectors of 16:
// the same as nibble2hex on the high and then the low four bits of each.
inline void encode_block(const unsigned char *src, __m128i &first, __m128i &second) noexcept {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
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

// hex2nibble on the 16 characters at src, each pair joined: the low byte of
// 16-bit lane k is hex2nibble(src[2k]) << 4 | hex2nibble(src[2k + 1]), its
// high byte 0.
inline __m128i decode_pairs(const char *src) noexcept {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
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

// The 16 bytes that the 32 characters at src stand for.
inline __m128i decode_block(const char *src) noexcept {
    return _mm_packus_epi16(decode_pairs(src), decode_pairs(src + 16));
}
namespace sse2 {

// zq_byte2hex from byte 0, 16 bytes a step, while 16 are left; returns the
// index of the first byte left.
inline size_t byte2hex_blocks(char *dest, const unsigned char *src, size_t n) noexcept {
    size_t i = 0;
    for (; n - i >= 16; i += 16) {
        __m128i first;
        __m128i second;
        encode_block(src + i, first, second);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + 2 * i), first);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + 2 * i + 16), second);
    }
    return i;
}

// zq_hex2byte from byte 0, 16 bytes a step, while 16 are left; returns the
// index of the first byte left.
inline size_t hex2byte_blocks(unsigned char *dest, const char *src, size_t count) noexcept {
    size_t i = 0;
    for (; count - i >= 16; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + i), decode_block(src + 2 * i));
    return i;
}

}  // namespace sse2

}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_X86_HEX_SSE2_H
