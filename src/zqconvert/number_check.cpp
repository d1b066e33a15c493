// Strict number checks, on every target: zq_isint, zq_isuint, zq_islong,
// zq_isulong and zq_isdouble, with the same verdict and errno on 32- and
// 64-bit builds, and the readings they share with the conversions. The
// common forms are read here (number_text.h); every other text goes to
// strtol, strtoul or strtod, whose verdict and errno the common forms
// reproduce exactly.
#include <errno.h>
#include <langinfo.h>
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "internal/contract.h"
#include "internal/ctype.h"
#include "strutil/number.h"
#include "zqconvert/decimal_to_double.h"
#include "zqconvert/number_reading.h"
#include "zqconvert/number_text.h"
#include "zqconvert/rounding_mode.h"

namespace {

using strutil::zqconvert::Scan;

// The accepted integer ranges are numbers, the same on every build.
constexpr long kLongMin = -2147483647L - 1;
constexpr long kLongMax = 2147483647L;
constexpr unsigned long kULongMax = 4294967295UL;

// ---- the C library's readings, for the texts the scanner leaves to it ------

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
template <typename T>
int library_integer_check(const char *s, T lo, T hi, T &value) noexcept {
    errno = 0;
    char *end;  // always set by the conversion
    value = read_base10(s, &end, T{});
    if (errno == ERANGE && is_saturated(value)) return 0;
    if constexpr (sizeof(T) > 4) {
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

// Out of line: strtod costs far more than the call, and read_double asks
// from two places.
[[gnu::noinline]] int library_double_check(const char *s) noexcept {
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

// ---- the common forms --------------------------------------------------------

// A scanned integer's verdict, and errno as strtol or strtoul leaves it: 0
// for a number within range and for no number at all, ERANGE beyond.
int integer_verdict(Scan scan) noexcept {
    if (scan == Scan::out_of_range) errno = ERANGE;
    return scan == Scan::whole ? 1 : 0;
}

// A value whose leading digit has a decimal exponent in this range is a
// normal double under every rounding mode, however many digits it has: no
// overflow, no underflow, no range error. The check is then one of syntax.
constexpr int64_t kSafeLead = 300;
// Beyond these, rounding to nearest overflows to an infinity (10^309 is
// above the largest double) or underflows to zero (10^-324 is below half
// the smallest subnormal), with ERANGE.
constexpr int64_t kOverflowLead = 309;
constexpr int64_t kUnderflowLead = -325;

// The commonest integer text: an optional sign (a minus only where
// allow_minus) and one to ten digits, then the end. Its verdict needs only
// the magnitude's range: 1 with errno 0 within it, 0 with ERANGE beyond.
inline bool short_integer(const char *s, bool allow_minus, bool &negative,
                          uint64_t &magnitude) noexcept {
    const auto *p = reinterpret_cast<const unsigned char *>(s);
    negative = allow_minus && *p == '-';
    if (negative || *p == '+') ++p;
    const unsigned char *const first = p;
    // Nine digits in 32 bits, the tenth in 64.
    uint32_t m = 0;
    while (strutil::zqconvert::is_digit(*p) && p - first < 9) m = m * 10 + (*p++ - '0');
    uint64_t v = m;
    if (strutil::zqconvert::is_digit(*p)) v = v * 10 + (*p++ - '0');
    magnitude = v;
    return *p == '\0' && p != first;
}

// The commonest double text: an optional sign, digits with at most one
// decimal point among or before them, one to 19 digits in all, then the
// end. Its value is digits * 10^-(digits after the point), normal or zero,
// so the verdict is 1 with errno 0 in every rounding mode. The first nine
// digits are taken in 32 bits, the rest in 64. The locale's decimal point is
// asked for only when a text holds something other than digits, and taken
// here only when it is one plain byte. Every other text goes to
// scan_decimal.
inline bool short_decimal(const char *s, strutil::zqconvert::DecimalText &t) noexcept {
    using strutil::zqconvert::is_digit;
    const auto *p = reinterpret_cast<const unsigned char *>(s);
    t.negative = *p == '-';
    if (t.negative || *p == '+') ++p;
    const unsigned char *const first = p;
    uint32_t narrow = 0;
    while (is_digit(*p) && p - first < 9) narrow = narrow * 10 + (*p++ - '0');
    uint64_t m = narrow;
    while (is_digit(*p) && p - first < 19) m = m * 10 + (*p++ - '0');
    long fraction = 0;
    if (*p != '\0') {
        // White space, a letter, an `e`: no decimal point, and no call to
        // find the locale's.
        if (!strutil::zqconvert::plain_point(p)) return false;
        const auto *point = reinterpret_cast<const unsigned char *>(nl_langinfo(RADIXCHAR));
        if (*p != point[0] || point[1] != '\0') return false;
        const unsigned char *const after = ++p;
        const long before = after - 1 - first;
        if (before < 9) {
            while (is_digit(*p) && p - after < 9 - before) narrow = narrow * 10 + (*p++ - '0');
            m = narrow;
        }
        while (is_digit(*p) && p - after < 19 - before) m = m * 10 + (*p++ - '0');
        if (*p != '\0') return false;
        fraction = p - after;
        if (before + fraction == 0) return false;  // the point alone
    } else if (p == first) {
        return false;
    }
    t.digits = m;
    t.exponent = -fraction;
    return true;
}

inline bool starts_unsigned(const char *s) noexcept {
    return strutil::zqconvert::is_digit(strutil::internal::byte_of(*s)) || *s == '+';
}

}  // namespace

// One reading for both integer types: the verdict of zq_islong where
// is_signed, else of zq_isulong; the value, when 1, in 64 bits.
[[gnu::noinline]] int strutil::zqconvert::read_integer(const char *s, bool is_signed,
                                                       int64_t &value) noexcept {
    if (!is_signed && !is_digit(strutil::internal::byte_of(*s))) {
        // strtoul takes a minus sign and negates the value in unsigned
        // arithmetic; an unsigned number has no sign to give. Turned away
        // before errno is set.
        const char *p = s;
        while (strutil::internal::is_space(*p)) ++p;
        if (*p == '-') return 0;
    }
    errno = 0;
    const uint64_t limit = is_signed ? 2147483647u : 4294967295u;
    const uint64_t negative_limit = is_signed ? 2147483648u : 0;
    bool negative;
    uint64_t magnitude;
    if (short_integer(s, is_signed, negative, magnitude)) {
        if (magnitude > (negative ? negative_limit : limit)) {
            errno = ERANGE;
            return 0;
        }
    } else {
        const IntegerText t = scan_integer(s, limit, negative_limit);
        if (t.scan == Scan::library) {
            if (is_signed) {
                long v;
                const int verdict = library_integer_check(s, kLongMin, kLongMax, v);
                value = v;
                return verdict;
            }
            unsigned long v;
            const int verdict = library_integer_check(s, 0UL, kULongMax, v);
            value = static_cast<int64_t>(v);
            return verdict;
        }
        if (t.scan != Scan::whole) return integer_verdict(t.scan);
        negative = t.negative;
        magnitude = t.magnitude;
    }
    const auto m = static_cast<int64_t>(magnitude);
    value = negative ? -m : m;
    return 1;
}

[[gnu::noinline]] int strutil::zqconvert::read_double(const char *s, bool want_value,
                                                      double &value, bool &have_value) noexcept {
    have_value = false;
    errno = 0;
    DecimalText t;
    if (!short_decimal(s, t)) {
        t = scan_decimal(s);
        if (t.scan == Scan::library) return library_double_check(s);
        // Zero, of the text's sign, in every rounding mode; or no number.
        const bool zero = t.digits == 0;
        if (!zero && (t.lead < -kSafeLead || t.lead > kSafeLead)) {
            if ((t.lead >= kOverflowLead || t.lead <= kUnderflowLead) && rounds_to_nearest()) {
                errno = ERANGE;
                return 0;
            }
            return library_double_check(s);
        }
        if (t.scan != Scan::whole) return 0;
        if (!t.exact) return 1;
    }
    if (!want_value) return 1;
    if (t.digits == 0) {
        value = t.negative ? -0.0 : 0.0;
        have_value = true;
    } else if (rounds_to_nearest()) {
        have_value = decimal_to_double(t.digits, t.exponent, t.negative, value);
    }
    return 1;
}

extern "C" int zq_islong(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    errno = 0;
    if (strutil::zqconvert::is_short_integer(s, true)) return 1;
    long value;
    return strutil::zqconvert::read_long(s, value);
}

extern "C" int zq_isulong(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    // A text that starts with a digit or a plus has no minus sign to turn
    // away first.
    if (starts_unsigned(s)) {
        errno = 0;
        if (strutil::zqconvert::is_short_integer(s, false)) return 1;
    }
    unsigned long value;
    return strutil::zqconvert::read_ulong(s, value);
}

// zq_isint and zq_isuint are zq_islong and zq_isulong, whose ranges they
// share: after their own contract checks they run the same code, reached
// by names that stay inside the library.
extern "C" int strutil_islong_internal(const char *s) noexcept
    __attribute__((alias("zq_islong"), visibility("hidden")));
extern "C" int strutil_isulong_internal(const char *s) noexcept
    __attribute__((alias("zq_isulong"), visibility("hidden")));

extern "C" int zq_isint(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    return strutil_islong_internal(s);
}

extern "C" int zq_isuint(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    if (*s == '-') return 0;
    return strutil_isulong_internal(s);
}

extern "C" int zq_isdouble(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    double value;
    bool have_value;
    return strutil::zqconvert::read_double(s, false, value, have_value);
}
