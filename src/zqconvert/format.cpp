// Integer formatting into caller buffers: zq_utoa, zq_itoa, zq_utox.
//
// Each function counts the digits before it writes any, so a buffer that is
// too small is refused with nothing written, and nothing ever lands at or
// beyond dest + destsize.
//
// Two digit writers, chosen by the word width of the build. On 64-bit words
// the digits are computed all at once in one word and stored, terminator
// included, with a few overlapping stores of fixed size; a number takes one
// of three ways by its size, and within a way nothing depends on the length
// but the store addresses. On 32-bit words, where every 64-bit operation
// costs a pair of instructions, the length is found by comparisons and each
// digit is written by itself, from the most significant on, with no work
// for the digits a number does not have.
//
// No division is wider than 32 bits (the 32-bit target needs no division
// helper), and every division is by a constant, that is a multiplication.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "internal/bits.h"
#include "internal/contract.h"
#include "internal/target.h"
#include "strutil/format.h"

namespace {

constexpr char dest_check[] = "dest != ((void *)0)";
constexpr char room_check[] = "dest - s < (ptrdiff_t)destsize";

// A text of `count` characters fits with its terminator. The capacity is
// compared as a signed pointer difference, so one above PTRDIFF_MAX counts as
// negative and leaves no room, on either width.
inline bool has_room(unsigned int count, size_t destsize) noexcept {
    return static_cast<ptrdiff_t>(count) < static_cast<ptrdiff_t>(destsize);
}

// The checks of zq_utoa before the digits.
inline void check_buffer(const char *dest, size_t destsize) noexcept {
    STRUTIL_REQUIRE_IN("zq_utoa", dest != nullptr, dest_check);
    STRUTIL_REQUIRE_IN("zq_utoa", destsize > 1, "destsize > 1");
}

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

// ---- 32-bit words -------------------------------------------------------------
//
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
    STRUTIL_REQUIRE_IN("zq_utoa", has_room(decimal_length(num), destsize), room_check);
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

// ---- the three functions ---------------------------------------------------------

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
    if constexpr (strutil::internal::word32) {
        // Eleven bytes hold every number and its terminator, so the checks
        // can wait for a smaller buffer. The sign byte is dest itself but
        // for a negative number of zq_itoa, the only case that writes it
        // (the test costs zq_utoa nothing: there sign is dest).
        if (dest == nullptr || !has_room(10, destsize))
            return decimal_checked(dest, destsize, num, sign);
        if (sign != dest) *sign = '-';
        return decimal_by_digits(dest, num);
    }
    check_buffer(dest, destsize);
    unsigned int length;
    if (num < 100) {
        length = 1 + at_least(num, 10);
        STRUTIL_REQUIRE_IN("zq_utoa", has_room(length, destsize), room_check);
        *sign = '-';
        put_short(dest, two_digits(num), length);
    } else if (num < 10000000) {
        length = 3 + at_least(num, 1000) + at_least(num, 10000) + at_least(num, 100000) +
                 at_least(num, 1000000);
        STRUTIL_REQUIRE_IN("zq_utoa", has_room(length, destsize), room_check);
        *sign = '-';
        put_middle(dest, eight_digits(num), length);
    } else {
        length = 8 + at_least(num, 100000000) + at_least(num, 1000000000);
        STRUTIL_REQUIRE_IN("zq_utoa", has_room(length, destsize), room_check);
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

// The checks of zq_utox, in their order. The room check alone would let a
// null dest through whenever the capacity is large enough; a capacity of 0
// fails the room check.
inline void check_hex_buffer(const char *dest, size_t destsize, unsigned int length) noexcept {
    STRUTIL_REQUIRE_IN("zq_utox", dest != nullptr, dest_check);
    STRUTIL_REQUIRE_IN("zq_utox", has_room(length, destsize), room_check);
}

// A call of zq_utox that fails a check: the checks once more, in their
// order, to report the first that fails. Both tests of the fast path lead
// to this one cold call, so that the fast path needs no stack frame.
[[noreturn, gnu::cold, gnu::noinline]] void refuse_hex(const char *dest, size_t destsize,
                                                      unsigned int length) noexcept {
    check_hex_buffer(dest, destsize, length);
    __builtin_trap();  // not reached: one of the checks fails
}

}  // namespace

extern "C" char *zq_utoa(char *dest, size_t destsize, unsigned int num) noexcept {
    return format_unsigned(dest, destsize, num, dest);
}

extern "C" char *zq_itoa(char *dest, size_t destsize, int num) noexcept {
    // The magnitude in unsigned arithmetic, so that INT_MIN gives 2147483648.
    const unsigned int negative = static_cast<unsigned int>(num) >> 31;
    const unsigned int magnitude = (static_cast<unsigned int>(num) ^ (0u - negative)) + negative;
    if constexpr (strutil::internal::word32) {
        // Twelve bytes hold a sign, every number and the terminator: no
        // check can fail, and the sign goes first whatever it is, the first
        // digit overwriting it for a number that is not negative.
        if (dest != nullptr && has_room(11, destsize)) {
            *dest = '-';
            return decimal_by_digits(dest + negative, magnitude);
        }
    }
    // Without a first byte there is nowhere to put a sign: the buffer goes
    // to the checks as it is and fails "dest != ((void *)0)" or
    // "destsize > 1", whatever the sign, as a capacity of 1 or 2 does after
    // the sign of a negative number.
    if (dest == nullptr || destsize == 0) return format_unsigned(dest, 0, magnitude, dest);
    return format_unsigned(dest + negative, destsize - negative, magnitude, dest);
}

extern "C" char *zq_utox(char *dest, size_t destsize, unsigned int num) noexcept {
    const unsigned int length = (strutil::internal::significant_bits(num) + 3) / 4;
    if (dest == nullptr || !has_room(length, destsize)) refuse_hex(dest, destsize, length);
    if constexpr (strutil::internal::word32) return hex_by_digits(dest, num, length);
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
