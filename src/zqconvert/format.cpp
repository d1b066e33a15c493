// Integer formatting into caller buffers: zq_utoa, zq_itoa, zq_utox.
//
// Each function counts the digits first and writes them from the end, so a
// buffer that is too small is refused before a single byte is written and
// nothing ever lands at or beyond dest + destsize. The digits are all 32-bit
// arithmetic: divisions by constants become multiplications, and the 32-bit
// target needs no 64-bit division helper.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "internal/contract.h"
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

// Digits of v, 1 to 10. The bit width times log10(2) (1233 / 4096) is the
// digit count of the smallest number of that width, or one less. Setting
// bit 0 counts 0 as one digit and moves no number across a power of ten.
inline unsigned int decimal_length(uint32_t v) noexcept {
    constexpr uint32_t powers[10] = {1,      10,      100,      1000,      10000,
                                     100000, 1000000, 10000000, 100000000, 1000000000};
    const uint32_t odd = v | 1u;
    const unsigned int bits = 32u - static_cast<unsigned int>(__builtin_clz(odd));
    const unsigned int low = (bits * 1233u) >> 12;
    return low + (odd >= powers[low] ? 1u : 0u);
}

// Hexadecimal digits of v, 1 to 8.
inline unsigned int hex_length(uint32_t v) noexcept {
    const unsigned int bits = 32u - static_cast<unsigned int>(__builtin_clz(v | 1u));
    return (bits + 3u) / 4u;
}

constexpr char digit_pairs[] =
    "00010203040506070809"
    "10111213141516171819"
    "20212223242526272829"
    "30313233343536373839"
    "40414243444546474849"
    "50515253545556575859"
    "60616263646566676869"
    "70717273747576777879"
    "80818283848586878889"
    "90919293949596979899";

// v < 100, as exactly two digits.
inline void put2(char *p, uint32_t v) noexcept { memcpy(p, digit_pairs + 2 * v, 2); }

// v < 10000, as exactly four digits.
inline void put4(char *p, uint32_t v) noexcept {
    const uint32_t high = v / 100;
    put2(p, high);
    put2(p + 2, v - high * 100);
}

// v < 100000000, as exactly eight digits.
inline void put8(char *p, uint32_t v) noexcept {
    const uint32_t high = v / 10000;
    put4(p, high);
    put4(p + 4, v - high * 10000);
}

// The `length` digits of v, ending just before `end`. The low part is split
// off in blocks of eight or four digits whose halves are independent, so the
// divisions overlap instead of forming one chain of ten.
inline void put_decimal(char *end, uint32_t v, unsigned int length) noexcept {
    if (length > 8) {
        const uint32_t high = v / 100000000;
        put8(end - 8, v - high * 100000000);
        end -= 8;
        length -= 8;
        v = high;
    } else if (length > 4) {
        const uint32_t high = v / 10000;
        put4(end - 4, v - high * 10000);
        end -= 4;
        length -= 4;
        v = high;
    }
    if (length > 2) {
        const uint32_t high = v / 100;
        put2(end - 2, v - high * 100);
        end -= 2;
        length -= 2;
        v = high;
    }
    if (length == 2)
        put2(end - 2, v);
    else
        end[-1] = static_cast<char>('0' + v);
}

// The body of zq_utoa, shared with zq_itoa: every check reports under
// zq_utoa, whichever of the two was called. zq_itoa hands on the buffer
// after the sign of a negative number and passes the sign's byte as `sign`;
// it is written with the digits, once every check has passed, so that a
// refused call leaves the caller's buffer as it was.
inline char *format_unsigned(char *dest, size_t destsize, unsigned int num,
                             char *sign = nullptr) noexcept {
    STRUTIL_REQUIRE_IN("zq_utoa", dest != nullptr, dest_check);
    STRUTIL_REQUIRE_IN("zq_utoa", destsize > 1, "destsize > 1");
    const unsigned int length = decimal_length(num);
    STRUTIL_REQUIRE_IN("zq_utoa", has_room(length, destsize), room_check);
    if (sign != nullptr) *sign = '-';
    put_decimal(dest + length, num, length);
    dest[length] = '\0';
    return dest + length;
}

}  // namespace

extern "C" char *zq_utoa(char *dest, size_t destsize, unsigned int num) noexcept {
    return format_unsigned(dest, destsize, num);
}

extern "C" char *zq_itoa(char *dest, size_t destsize, int num) noexcept {
    if (num >= 0) return format_unsigned(dest, destsize, static_cast<unsigned int>(num));
    // Negated in unsigned arithmetic, so that INT_MIN gives 2147483648.
    const unsigned int magnitude = 0u - static_cast<unsigned int>(num);
    // Without a first byte there is nowhere to put the sign: the buffer goes
    // to the checks as it is and fails "dest != ((void *)0)" or
    // "destsize > 1", as a capacity of 1 or 2 does after the sign.
    if (dest == nullptr || destsize == 0) return format_unsigned(dest, 0, magnitude);
    return format_unsigned(dest + 1, destsize - 1, magnitude, dest);
}

extern "C" char *zq_utox(char *dest, size_t destsize, unsigned int num) noexcept {
    // The room check alone would let a null dest through whenever the
    // capacity is large enough; a capacity of 0 fails the room check.
    STRUTIL_REQUIRE(dest != nullptr, dest_check);
    const unsigned int length = hex_length(num);
    STRUTIL_REQUIRE(has_room(length, destsize), room_check);
    char *const end = dest + length;
    char *p = end;
    do {
        *--p = "0123456789abcdef"[num & 0xFu];
        num >>= 4;
    } while (p != dest);
    *end = '\0';
    return end;
}
