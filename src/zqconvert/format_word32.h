// The digit writers of the integer formatters on 32-bit words: the 32-bit
// ARM targets, and a host build with STRUTIL_WORD_BITS=32 (format.cpp takes
// them when the build's word is 32 bits). Every 64-bit operation costs a
// pair of instructions here, so the length is found by comparisons and
// each digit is written by itself, from the most significant on, with no
// work for the digits a number does not have. Included by format.cpp only,
// after the checks it defines (has_room, check_buffer, require_room).
#ifndef STRUTIL_ZQCONVERT_FORMAT_WORD32_H
#define STRUTIL_ZQCONVERT_FORMAT_WORD32_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>


namespace {

// A number of `L` digits is read as a fixed-point number: num / 10^(L-1),
// with 32 bits after the point. Its integer part is the first digit, and
// each further digit is the integer part of what remains times 10. For that
// to give the exact digits, the fixed-point value x must lie in
// [num, num + 1) * 2^32 / 10^(L-1); it is computed as (num * mul >> shift) +
// bias with one 32 x 32 -> 64 bit multiplication, the constants below being
// chosen so that it does for every number of the length (checked on every
// 32-bit number when they were chosen; the tests run each length at its
// limits, where digit runs roll over, and on many numbers between):
//   L 2 to 5   mul = ceil(2^32 / 10^(L-1)), no shift; the error num * (mul -
//              2^32 / 10^(L-1)) stays below 2^32 / 10^(L-1);
//   L 6 to 9   mul = ceil(2^(32+shift) / 10^(L-1)) + 1 with 2^shift the
//              largest power of two below 10^(L-1): the + 1 adds at least
//              num / 2^shift >= 1 and so outweighs the truncation;
//   L 10       mul = floor(2^61 / 10^9), shift 29, bias 3: the value falls
//              short by less than 2.71 before the bias, and the interval is
//              4.29 wide.
struct Lead {
    uint32_t mul;
    unsigned int shift;
    uint32_t bias;
};

constexpr Lead leads[11] = {
    {0, 0, 0},          {0, 0, 0},          {429496730, 0, 0},   {42949673, 0, 0},
    {4294968, 0, 0},    {429497, 0, 0},     {2814749769u, 16, 0}, {2251799815u, 19, 0},
    {3602879703u, 23, 0}, {2882303763u, 26, 0}, {2305843009u, 29, 3},
};

// The lead digit of num, which has L digits, at dest; returns the end of the
// text, and in `fraction` the digits still to write.
template <unsigned int L>
inline char *lead_digit(char *dest, uint32_t num, uint32_t &fraction) noexcept {
    constexpr Lead c = leads[L];
    const uint64_t x = ((static_cast<uint64_t>(num) * c.mul) >> c.shift) + c.bias;
    dest[0] = static_cast<char>('0' + static_cast<uint32_t>(x >> 32));
    fraction = static_cast<uint32_t>(x);
    return dest + L;
}

// `ten` holds 10 in a register for a run of steps: passed through an empty
// asm at each step, it is a value the compiler cannot rebuild from a
// constant, which it would otherwise do before every multiplication.
inline uint32_t next_product_high(uint32_t &fraction, uint32_t &ten) noexcept {
    asm("" : "+r"(ten));
    const uint64_t t = static_cast<uint64_t>(fraction) * ten;
    fraction = static_cast<uint32_t>(t);
    return static_cast<uint32_t>(t >> 32);
}

// The next digit at p, taken from the fraction.
inline void next_digit(char *p, uint32_t &fraction, uint32_t &ten) noexcept {
    *p = static_cast<char>('0' + next_product_high(fraction, ten));
}

// The last digit at p, and the terminator after it, in one two-byte store:
// the low two bytes of `code`, a character code below 256.
inline void last_digit(char *p, uint32_t code) noexcept { memcpy(p, &code, 2); }

// The decimal digits of num and the terminator at dest, which has room for
// them; returns the end. Comparisons find the length (three or four for a
// number of uniformly random length), the lead digit is written, and the
// rest fall through one chain of digit steps, entered at the step for the
// number of digits left.
[[gnu::noinline]] char *decimal_by_digits(char *dest, uint32_t num) noexcept {
    uint32_t f;
    char *end;
    uint32_t ten = 10;
    if (num < 100000) {
        if (num < 100) {
            if (num < 10) {
                last_digit(dest, '0' + num);
                return dest + 1;
            }
            end = lead_digit<2>(dest, num, f);
            goto rest1;
        }
        if (num < 1000) {
            end = lead_digit<3>(dest, num, f);
            goto rest2;
        }
        if (num < 10000) {
            end = lead_digit<4>(dest, num, f);
            goto rest3;
        }
        end = lead_digit<5>(dest, num, f);
        goto rest4;
    }
    if (num < 100000000) {
        if (num < 1000000) {
            end = lead_digit<6>(dest, num, f);
            goto rest5;
        }
        if (num < 10000000) {
            end = lead_digit<7>(dest, num, f);
            goto rest6;
        }
        end = lead_digit<8>(dest, num, f);
        goto rest7;
    }
    if (num < 1000000000) {
        end = lead_digit<9>(dest, num, f);
        goto rest8;
    }
    end = lead_digit<10>(dest, num, f);
    next_digit(end - 9, f, ten);
rest8:
    next_digit(end - 8, f, ten);
rest7:
    next_digit(end - 7, f, ten);
rest6:
    next_digit(end - 6, f, ten);
rest5:
    next_digit(end - 5, f, ten);
rest4:
    next_digit(end - 4, f, ten);
rest3:
    next_digit(end - 3, f, ten);
rest2:
    next_digit(end - 2, f, ten);
rest1:
    last_digit(end - 1, '0' + next_product_high(f, ten));
    return end;
}

// The number of decimal digits of num.
inline unsigned int decimal_length(uint32_t num) noexcept {
    unsigned int length = 1;
    for (; num >= 10; num /= 10) ++length;
    return length;
}

// zq_utoa and zq_itoa on 32-bit words with a buffer that may be too small:
// the checks in their order, the sign, then the digits. The fast path
// (format_unsigned) comes here only for a null dest or a capacity below 11;
// eleven bytes hold every number.
[[gnu::noinline]] char *decimal_checked(char *dest, size_t destsize, uint32_t num,
                                        char *sign) noexcept {
    check_buffer(dest, destsize);
    require_room(decimal_length(num), destsize);
    *sign = '-';
    return decimal_by_digits(dest, num);
}

// The hexadecimal writer on 32-bit words: one step per digit, entered at the
// step for the length, each writing at a fixed distance before the end.
inline char *hex_by_digits(char *dest, uint32_t num, unsigned int length) noexcept {
    // The table's address, passed through an empty asm, is a value the
    // compiler cannot rebuild: it stays in a register for all the steps
    // instead of being loaded again for each digit.
    const char *digits = "0123456789abcdef";
    asm("" : "+r"(digits));
    char *const end = dest + length;
    switch (length) {
        case 8: end[-8] = digits[num >> 28]; [[fallthrough]];
        case 7: end[-7] = digits[(num >> 24) & 15]; [[fallthrough]];
        case 6: end[-6] = digits[(num >> 20) & 15]; [[fallthrough]];
        case 5: end[-5] = digits[(num >> 16) & 15]; [[fallthrough]];
        case 4: end[-4] = digits[(num >> 12) & 15]; [[fallthrough]];
        case 3: end[-3] = digits[(num >> 8) & 15]; [[fallthrough]];
        case 2: end[-2] = digits[(num >> 4) & 15]; [[fallthrough]];
        case 1: last_digit(end - 1, static_cast<unsigned char>(digits[num & 15])); break;
        default: __builtin_unreachable();
    }
    return end;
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
    // Eleven bytes hold every number and its terminator, so the checks
    // can wait for a smaller buffer. The sign byte is dest itself but
    // for a negative number of zq_itoa, the only case that writes it
    // (the test costs zq_utoa nothing: there sign is dest).
    if (dest == nullptr || !has_room(10, destsize))
        return decimal_checked(dest, destsize, num, sign);
    if (sign != dest) *sign = '-';
    return decimal_by_digits(dest, num);
}

// The body of zq_itoa. Twelve bytes hold a sign, every number and the
// terminator: with them no check can fail, and the sign goes first whatever
// it is, the first digit overwriting it for a number that is not negative.
// A smaller buffer goes to the checks of zq_utoa after the sign.
inline char *format_signed(char *dest, size_t destsize, unsigned int negative,
                           unsigned int magnitude) noexcept {
    if (dest != nullptr && has_room(11, destsize)) {
        *dest = '-';
        return decimal_by_digits(dest + negative, magnitude);
    }
    // Without a first byte there is nowhere to put a sign: the buffer goes
    // to the checks as it is and fails "dest != ((void *)0)" or
    // "destsize > 1", whatever the sign, as a capacity of 1 or 2 does after
    // the sign of a negative number.
    if (dest == nullptr || destsize == 0) return format_unsigned(dest, 0, magnitude, dest);
    return format_unsigned(dest + negative, destsize - negative, magnitude, dest);
}

// The `length` lower-case hexadecimal digits of num and the terminator at
// dest, which has room for them; returns the end.
inline char *hex_digits(char *dest, unsigned int num, unsigned int length) noexcept {
    return hex_by_digits(dest, num, length);
}

}  // namespace

#endif  // STRUTIL_ZQCONVERT_FORMAT_WORD32_H
