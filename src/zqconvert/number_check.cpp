// Strict number checks, on every target: zq_isint, zq_isuint, zq_islong,
// zq_isulong and zq_isdouble, with the same verdict and errno on 32- and
// 64-bit builds.
#include <errno.h>
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "internal/contract.h"
#include "internal/ctype.h"
#include "strutil/number.h"

namespace {

// The accepted integer ranges are numbers, the same on every build.
constexpr long kLongMin = -2147483647L - 1;
constexpr long kLongMax = 2147483647L;
constexpr unsigned long kULongMax = 4294967295UL;

long read_base10(const char *s, char **end, long) noexcept {
    return strtol(s, end, 10);
}
unsigned long read_base10(const char *s, char **end, unsigned long) noexcept {
    return strtoul(s, end, 10);
}

// The results by which strtol and strtoul report an overflow.
bool is_saturated(long value) noexcept { return value == LONG_MIN || value == LONG_MAX; }
bool is_saturated(unsigned long value) noexcept { return value == ULONG_MAX; }

// The verdict on one strtol or strtoul reading of s, for a T of range
// lo..hi. Where T is 32 bits wide the C library itself saturates at the
// limits and reports ERANGE; where it is wider, values beyond lo..hi read
// without complaint, so they are turned away here with the errno that a
// 32-bit C library stores for them. Either way a caller sees the same
// verdict and the same errno on every build.
// True for an optional sign and one to nine decimal digits, then the end.
// Such a text is the common case, and its verdict needs no conversion: nine
// digits lie inside every accepted range, and strtol or strtoul reads them
// to the end without storing an errno, so the check gives 1 and leaves the
// 0 it stored. Every other text goes to the C library.
inline bool is_short_decimal(const char *s) noexcept {
    const char *const first = s + (*s == '+' || *s == '-');
    const char *p = first;
    while (p - first < 10 && static_cast<unsigned char>(*p - '0') < 10) ++p;
    return *p == '\0' && p != first && p - first < 10;
}

template <typename T>
int integer_check(const char *s, T lo, T hi) noexcept {
    errno = 0;
    if (is_short_decimal(s)) return 1;
    char *end;  // always set by the conversion
    const T value = read_base10(s, &end, T{});
    if (errno == ERANGE && is_saturated(value)) return 0;
    if constexpr (sizeof(T) * CHAR_BIT > 32) {
        if (value < lo || value > hi) {
            errno = ERANGE;
            return 0;
        }
    }
    if (value == 0 && (errno == EINVAL || end == s)) return 0;
    return *end == '\0' ? 1 : 0;
}

// Tests of strtod's result on its bits: on the soft-float target a
// comparison of doubles is a library call.
inline uint64_t magnitude_bits(double value) noexcept {
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits << 1;
}

// Zero of either sign.
inline bool is_zero(double value) noexcept { return magnitude_bits(value) == 0; }

// An infinity of either sign: above the largest finite double or below its
// negative (a NaN is neither).
inline bool is_infinite(double value) noexcept {
    return magnitude_bits(value) == 0xFFE0000000000000u;
}

}  // namespace

extern "C" int zq_islong(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    return integer_check(s, kLongMin, kLongMax);
}

extern "C" int zq_isulong(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    // strtoul takes a minus sign and negates the value in unsigned
    // arithmetic; an unsigned number has no sign to give.
    const char *p = s;
    while (strutil::internal::is_space(*p)) ++p;
    if (*p == '-') return 0;
    return integer_check(s, 0UL, kULongMax);
}

extern "C" int zq_isint(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    return zq_islong(s) != 0 ? 1 : 0;
}

extern "C" int zq_isuint(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    if (*s == '-') return 0;
    return zq_isulong(s) != 0 ? 1 : 0;
}

extern "C" int zq_isdouble(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    errno = 0;
    char *end;  // always set by the conversion
    const double value = strtod(s, &end);
    // A range error rejects only the results that stand for no value of the
    // text: an infinity from an overflow and a zero from an underflow. A
    // subnormal result comes with ERANGE too and is kept; an infinity or a
    // NaN spelled out in the text raises no range error.
    if (errno == ERANGE && (is_infinite(value) || is_zero(value))) return 0;
    if (is_zero(value) && (errno == EINVAL || end == s)) return 0;
    return *end == '\0' ? 1 : 0;
}
