// The digit writers of the integer formatters on 64-bit words: every
// 64-bit host and AArch64 (format.cpp takes them when the build's word is
// 64 bits). The digits are computed all at once in one word and stored,
// terminator included, with a few overlapping stores of fixed size; a number
// takes one of three ways by its size, and within a way nothing depends on
// the length but the store addresses. Included by format.cpp only, after
// the checks it defines (has_room, check_buffer, require_room).
#ifndef STRUTIL_ZQCONVERT_FORMAT_WORD64_H
#define STRUTIL_ZQCONVERT_FORMAT_WORD64_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>


namespace {

// Words of characters: byte k of a word is the character at offset k (little
// endian, as on both targets), so the most significant digit comes first.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "digit words assume little-endian byte order");

inline void store(char *p, uint64_t w, size_t bytes) noexcept { memcpy(p, &w, bytes); }

// 1 when v >= bound, else 0: the carry out of 32 bits, in arithmetic that
// the compiler does not turn back into a branch.
inline unsigned int at_least(uint32_t v, uint32_t bound) noexcept {
    return static_cast<unsigned int>((static_cast<uint64_t>(v) + (0x100000000u - bound)) >> 32);
}

// v < 100 as exactly two decimal digits (x / 10 == x * 103 >> 10 for x < 179).
inline uint64_t two_digits(uint32_t v) noexcept {
    const uint32_t tens = (v * 103) >> 10;
    return (0x3030u | tens) + (static_cast<uint64_t>(v - tens * 10) << 8);
}

// v < 100000000 as exactly eight decimal digits. The number is split into
// ever smaller lanes of one word: two 32-bit lanes of four digits, four
// 16-bit lanes of two, eight bytes of one. Each split divides every lane at
// once by a multiplication and shift that are exact in the lane's range
// (x / 100 == x * 10486 >> 20 for x < 10000, x / 10 == x * 103 >> 10 for
// x < 100), and no product reaches the next lane.
inline uint64_t eight_digits(uint32_t v) noexcept {
    const uint32_t high = v / 10000;
    uint64_t w = high | static_cast<uint64_t>(v - high * 10000) << 32;
    const uint64_t hundreds = ((w * 10486) >> 20) & 0x0000007F0000007Fu;
    w = hundreds | (w - hundreds * 100) << 16;
    const uint64_t tens = ((w * 103) >> 10) & 0x000F000F000F000Fu;
    w = tens | (w - tens * 10) << 8;
    return w + 0x3030303030303030u;
}

// The eight lower-case hexadecimal digits of v. The nibbles are spread to
// one per byte, least significant first; adding 6 carries exactly those of
// 10 to 15 into bit 4, and those take 39 more to reach 'a'. The byte order
// is reversed last.
inline uint64_t eight_hex_digits(uint32_t v) noexcept {
    uint64_t w = v;
    w = (w | w << 16) & 0x0000FFFF0000FFFFu;
    w = (w | w << 8) & 0x00FF00FF00FF00FFu;
    w = (w | w << 4) & 0x0F0F0F0F0F0F0F0Fu;
    const uint64_t ten_up = ((w + 0x0606060606060606u) >> 4) & 0x0101010101010101u;
    return __builtin_bswap64(w + 0x3030303030303030u + ten_up * 39);
}

// The `length` digits at the end of the eight of `digits`, with the
// terminator after them, at p: for a length of 3 to 7 two four-byte stores
// cover the text, the terminator being the zero shifted in.
inline void put_middle(char *p, uint64_t digits, unsigned int length) noexcept {
    const uint64_t text = digits >> (8 * (8 - length));
    store(p, text, 4);
    store(p + length - 3, text >> (8 * (length - 3)), 4);
}

// The same for a length of 1 or 2, with two-byte stores.
inline void put_short(char *p, uint64_t digits, unsigned int length) noexcept {
    const uint64_t text = digits >> (8 * (2 - length));
    store(p, text, 2);
    p[length] = '\0';
}

// The body of zq_utoa, shared with zq_itoa: every check reports under
// zq_utoa, whichever of the two was called. zq_itoa hands on the buffer
// after the sign of a negative number; `sign` is the byte for the minus sign,
// zq_itoa's first byte. The sign is written there once every check has
// passed, so that a refused call leaves the caller's buffer as it was; and it
// is written before the digits whatever the number's sign (zq_utoa passes
// dest), so that for a number that is not negative the first digit replaces
// it and no branch depends on the sign.
inline char *format_unsigned(char *dest, size_t destsize, unsigned int num,
                             char *sign) noexcept {
    check_buffer(dest, destsize);
    unsigned int length;
    if (num < 100) {
        length = 1 + at_least(num, 10);
        require_room(length, destsize);
        *sign = '-';
        put_short(dest, two_digits(num), length);
    } else if (num < 10000000) {
        length = 3 + at_least(num, 1000) + at_least(num, 10000) + at_least(num, 100000) +
                 at_least(num, 1000000);
        require_room(length, destsize);
        *sign = '-';
        put_middle(dest, eight_digits(num), length);
    } else {
        length = 8 + at_least(num, 100000000) + at_least(num, 1000000000);
        require_room(length, destsize);
        *sign = '-';
        const uint32_t high = num / 100000000;
        // The two digits of `high` shifted to the length: nothing is left
        // for a length of 8, one digit and a zero for 9. Whatever lies
        // beyond the digits is overwritten by the next store.
        store(dest, two_digits(high) >> (8 * (10 - length)), 2);
        store(dest + length - 8, eight_digits(num - high * 100000000), 8);
        dest[length] = '\0';
    }
    return dest + length;
}

// The `length` lower-case hexadecimal digits of num and the terminator at
// dest, which has room for them; returns the end.
inline char *hex_digits(char *dest, unsigned int num, unsigned int length) noexcept {
    const uint64_t digits = eight_hex_digits(num);
    if (num < 0x100) {
        put_short(dest, digits >> 48, length);
    } else {
        // Lengths 3 to 8: two four-byte stores, the second at the end of
        // the digits or, for three digits, over the first (its fourth byte
        // is the zero shifted in, where the terminator goes).
        const uint64_t text = digits >> (8 * (8 - length));
        const unsigned int last = length > 4 ? length - 4 : 0;
        store(dest, text, 4);
        store(dest + last, text >> (8 * last), 4);
        dest[length] = '\0';
    }
    return dest + length;
}

// The body of zq_itoa: the checks of zq_utoa on the buffer after the sign.
inline char *format_signed(char *dest, size_t destsize, unsigned int negative,
                           unsigned int magnitude) noexcept {
    // Without a first byte there is nowhere to put a sign: the buffer goes
    // to the checks as it is and fails "dest != ((void *)0)" or
    // "destsize > 1", whatever the sign, as a capacity of 1 or 2 does after
    // the sign of a negative number.
    if (dest == nullptr || destsize == 0) return format_unsigned(dest, 0, magnitude, dest);
    return format_unsigned(dest + negative, destsize - negative, magnitude, dest);
}

}  // namespace

#endif  // STRUTIL_ZQCONVERT_FORMAT_WORD64_H
