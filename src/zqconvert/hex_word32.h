// The byte codecs' path on 32-bit words: the 32-bit ARM targets, with ARM's
// SIMD32 instructions, and a host build with STRUTIL_WORD_BITS=32, with
// their portable twins (simd32.h); hex_bytes_scalar.cpp takes it when the
// build's word is 32 bits. Each byte of a word is a lane, and each range
// test is one per-lane subtraction, whose borrows select lanes.
#ifndef STRUTIL_ZQCONVERT_HEX_WORD32_H
#define STRUTIL_ZQCONVERT_HEX_WORD32_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "internal/simd32.h"

namespace strutil::zqconvert {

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

namespace word32 {

// The eight digits of the four bytes at src, at dest.
inline void put_lanes(char *dest, const unsigned char *src) noexcept {
    uint32_t first;
    uint32_t second;
    encode_lanes(src, first, second);
    memcpy(dest, &first, sizeof first);
    memcpy(dest + 4, &second, sizeof second);
}

// zq_byte2hex from byte i on, four bytes a step, while four are left;
// returns the index of the first byte left.
inline size_t byte2hex_words(char *dest, const unsigned char *src, size_t i, size_t n) noexcept {
    // Four words a step: the loop's own work is shared by 16 bytes.
    for (; n - i >= 16; i += 16) {
        put_lanes(dest + 2 * i, src + i);
        put_lanes(dest + 2 * i + 8, src + i + 4);
        put_lanes(dest + 2 * i + 16, src + i + 8);
        put_lanes(dest + 2 * i + 24, src + i + 12);
    }
    for (; n - i >= 4; i += 4) put_lanes(dest + 2 * i, src + i);
    return i;
}

// zq_hex2byte from byte i on, four bytes a step, while four are left;
// returns the index of the first byte left. The loop runs on pointers up to
// a precomputed end: with an index GCC keeps one more value live than ARM
// has registers for, and spends three more instructions a step.
inline size_t hex2byte_words(unsigned char *dest, const char *src, size_t i,
                             size_t count) noexcept {
    const size_t whole = (count - i) & ~static_cast<size_t>(3);
    const char *p = src + 2 * i;
    unsigned char *q = dest + i;
    unsigned char *const end = q + whole;
    for (; q != end; q += 4, p += 8) {
        const uint32_t bytes = decode_lanes(p);
        memcpy(q, &bytes, 4);
    }
    return i + whole;
}

}  // namespace word32

}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_HEX_WORD32_H
