// The hexadecimal codecs of the conversion group, one character at a time
// and a word of characters at a time. They compute by range tests and
// additions, with no table, and take every character by its unsigned byte
// value.
#ifndef STRUTIL_ZQCONVERT_NIBBLE_H
#define STRUTIL_ZQCONVERT_NIBBLE_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "internal/ctype.h"
#include "internal/simd32.h"
#include "internal/target.h"

#if STRUTIL_HAVE_SSE2
#include <emmintrin.h>
#endif

namespace strutil::zqconvert {

// The value of a hexadecimal digit of either case, 0 to 15; 0 for every
// other character, the terminator included.
inline unsigned char hex2nibble(char c) noexcept {
    const unsigned char b = internal::byte_of(c);
    if (b >= '0' && b <= '9') return static_cast<unsigned char>(b - '0');
    if (b >= 'a' && b <= 'f') return static_cast<unsigned char>(b - 'a' + 10);
    if (b >= 'A' && b <= 'F') return static_cast<unsigned char>(b - 'A' + 10);
    return 0;
}

// The upper-case digit for v, which must be 0 to 15: '0' to '9', 'A' to 'F'.
inline int nibble2hex(int v) noexcept { return v < 10 ? v + 48 : v + 55; }

// ---- a word at a time ------------------------------------------------------
//
// W is uint32_t or uint64_t; byte k of a word is memory byte k (little
// endian, as on both targets). Each byte of a word is a lane, and the lane
// arithmetic below never carries from one lane into the next.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the word codecs assume little-endian words");

// v in every byte of a W.
template <typename W>
constexpr W byte_lanes(unsigned int v) noexcept {
    return static_cast<W>(static_cast<W>(~static_cast<W>(0) / 0xFFu) * v);
}

// v in every 16-bit half-lane pair of a W.
template <typename W>
constexpr W pair_lanes(unsigned int v) noexcept {
    return static_cast<W>(static_cast<W>(~static_cast<W>(0) / 0xFFFFu) * v);
}

// The 2 * sizeof(W) / 2 digits of the sizeof(W) / 2 bytes at src, in text
// order: byte 2k of the result is the digit of the high four bits of src[k],
// byte 2k + 1 that of its low four bits. The same as nibble2hex on each.
template <typename W>
inline W encode_word(const unsigned char *src) noexcept {
    static_assert(sizeof(W) == 4 || sizeof(W) == 8);
    W y;
    if constexpr (sizeof(W) == 8) {
        uint32_t x;
        memcpy(&x, src, sizeof x);
        y = x;
        y = (y | (y << 16)) & 0x0000FFFF0000FFFFu;
    } else {
        uint16_t x;
        memcpy(&x, src, sizeof x);
        y = x;
    }
    // src[k] in the low byte of 16-bit lane k.
    y = (y | (y << 8)) & pair_lanes<W>(0x00FF);
    // High four bits to the lane's first byte, low four bits to its second.
    const W nibbles = ((y >> 4) | (y << 8)) & byte_lanes<W>(0x0F);
    // nibble2hex in every byte: 48 added, and 7 more from 10 up. Adding 6
    // carries exactly the nibbles 10 to 15 into bit 4.
    const W ten_up = (nibbles + byte_lanes<W>(0x06)) & byte_lanes<W>(0x10);
    return static_cast<W>(nibbles + byte_lanes<W>('0') + (ten_up >> 1) - (ten_up >> 4));
}

// The sizeof(W) / 2 bytes that the sizeof(W) characters at src stand for,
// in the low half of the result: byte k is hex2nibble(src[2k]) << 4 |
// hex2nibble(src[2k + 1]). The high half is 0.
template <typename W>
inline W decode_word(const char *src) noexcept {
    static_assert(sizeof(W) == 4 || sizeof(W) == 8);
    W c;
    memcpy(&c, src, sizeof c);
    // The range tests on the low seven bits of each byte: t + (0x80 - lo)
    // has bit 7 set when t >= lo, and t + (0x7F - hi) when t > hi; neither
    // sum passes 0xFF. A byte with bit 7 set is no digit at all.
    const W high = c & byte_lanes<W>(0x80);
    const W t = c & byte_lanes<W>(0x7F);
    const W digit = (t + byte_lanes<W>(0x80 - '0')) & ~(t + byte_lanes<W>(0x7F - '9'));
    // Setting bit 5 maps 'A'..'F' onto 'a'..'f' and nothing else into it.
    const W folded = t | byte_lanes<W>(0x20);
    const W letter =
        (folded + byte_lanes<W>(0x80 - 'a')) & ~(folded + byte_lanes<W>(0x7F - 'f'));
    const W is_hex = (digit | letter) & ~high & byte_lanes<W>(0x80);
    // The low four bits are the value of a digit and the value less 9 of a
    // letter; every other character gives 0.
    W v = static_cast<W>((t & byte_lanes<W>(0x0F)) +
                         ((letter & byte_lanes<W>(0x80)) >> 7) * 9u);
    v &= static_cast<W>((is_hex >> 7) * 0xFFu);
    // Each 16-bit lane holds a pair: the first value to the high four bits.
    W b = ((v << 4) | (v >> 8)) & pair_lanes<W>(0x00FF);
    // The low bytes of the lanes side by side.
    b |= b >> 8;
    if constexpr (sizeof(W) == 8) {
        b &= 0x0000FFFF0000FFFFu;
        b |= b >> 16;
        return b & 0xFFFFFFFFu;
    } else {
        return b & 0xFFFFu;
    }
}

// ---- four byte lanes of a 32-bit word ------------------------------------------
//
// The codecs of the 32-bit target, on ARM's SIMD32 instructions (simd32.h;
// a portable twin elsewhere): each range test is one per-lane subtraction,
// whose borrows select lanes.

// nibble2hex in every lane of `nibbles`, each 0 to 15. A lane plus 0xF6
// carries out exactly for 10 to 15.
inline uint32_t hex_digit_lanes(uint32_t nibbles) noexcept {
    using namespace internal::simd32;
    return nibbles + pick_carry(nibbles, lanes(0xF6), lanes('A' - 10), lanes('0'));
}

// The eight digits of the four bytes at src, in text order: `first` holds
// those of src[0] and src[1], `second` those of src[2] and src[3].
inline void encode_lanes(const unsigned char *src, uint32_t &first, uint32_t &second) noexcept {
    using namespace internal::simd32;
    uint32_t x;
    memcpy(&x, src, sizeof x);
    const uint32_t high = (x >> 4) & lanes(0x0F);
    // The high four bits of src[k] in byte 0 of a 16-bit lane and the low
    // four bits in byte 1: bytes 0 and 2 of src in `even`, 1 and 3 in `odd`.
    const uint32_t even = add_even_bytes16((x << 8) & 0x0F000F00u, high);
    const uint32_t odd = add_odd_bytes16(x & 0x0F000F00u, high);
    first = hex_digit_lanes(pack_low_halves(even, odd));
    second = hex_digit_lanes(pack_high_halves(even, odd));
}

// hex2nibble in every lane of c. Bytes wrap in their lanes, so one
// unsigned comparison tests a whole range: a lane less the range's start is
// below the range's size only inside it.
inline uint32_t nibble_lanes(uint32_t c) noexcept {
    using namespace internal::simd32;
    const uint32_t digit = sub8(c, lanes('0'));
    // Setting bit 5 maps 'A'..'F' onto 'a'..'f' and nothing else into it.
    const uint32_t letter = sub8(c | lanes(0x20), lanes('a' - 10));
    const uint32_t letter_value = pick_ge(sub8(letter, lanes(10)), lanes(6), 0, letter);
    return pick_ge(digit, lanes(10), letter_value, digit);
}

// Four values of 0 to 15 [a, b, c, d] joined in pairs: the low 16 bits of
// the result are the bytes a << 4 | b and c << 4 | d.
inline uint32_t join_pairs(uint32_t values) noexcept {
    const uint32_t pairs = internal::simd32::even_bytes((values << 4) | (values >> 8));
    return pairs | (pairs >> 8);
}

// The four bytes that the eight characters at src stand for: byte k is
// hex2nibble(src[2k]) << 4 | hex2nibble(src[2k + 1]).
inline uint32_t decode_lanes(const char *src) noexcept {
    uint32_t first;
    uint32_t second;
    memcpy(&first, src, sizeof first);
    memcpy(&second, src + 4, sizeof second);
    return internal::simd32::pack_low_halves(join_pairs(nibble_lanes(first)),
                                        join_pairs(nibble_lanes(second)));
}

#if STRUTIL_HAVE_SSE2
// ---- sixteen bytes at a time -------------------------------------------------
//
// Where the target has 16-byte vector registers (x86-64 always has SSE2),
// the same lane arithmetic runs on 16 lanes. Lanes with bit 7 set read as
// negative in the signed byte compares, so they fall below every range.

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
#endif

}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_NIBBLE_H
