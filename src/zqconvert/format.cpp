// Integer formatting into caller buffers: zq_utoa, zq_itoa, zq_utox, on
// every target.
//
// Each function counts the digits before it writes any, so a buffer that is
// too small is refused with nothing written, and nothing ever lands at or
// beyond dest + destsize.
//
// Two digit writers, chosen by the word width of the build when it is
// compiled: format_word64.h writes all digits of a number at once in one
// word, format_word32.h one digit at a time, where 64-bit operations cost a
// pair of instructions. Both provide format_unsigned (zq_utoa's body),
// format_signed (zq_itoa's, from the sign bit and the magnitude) and
// hex_digits (zq_utox's digits once its checks have passed).
//
// No division is wider than 32 bits (the 32-bit target needs no division
// helper), and every division is by a constant, that is a multiplication.
#include <stddef.h>
#include <stdint.h>

#include "internal/bits.h"
#include "internal/contract.h"
#include "internal/target.h"
#include "strutil/format.h"

// The checks of zq_utoa, here so that every report names this file; the
// digit writers included below make them.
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

// The room check of zq_utoa, made once the length of the digits is known.
inline void require_room(unsigned int length, size_t destsize) noexcept {
    STRUTIL_REQUIRE_IN("zq_utoa", has_room(length, destsize), room_check);
}

}  // namespace

#if STRUTIL_WORD32
#include "zqconvert/format_word32.h"
#else
#include "zqconvert/format_word64.h"
#endif

namespace {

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
    return format_signed(dest, destsize, negative, magnitude);
}

extern "C" char *zq_utox(char *dest, size_t destsize, unsigned int num) noexcept {
    const unsigned int length = (strutil::internal::significant_bits(num) + 3) / 4;
    if (dest == nullptr || !has_room(length, destsize)) refuse_hex(dest, destsize, length);
    return hex_digits(dest, num, length);
}
