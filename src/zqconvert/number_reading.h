// The number checks with the value they read, shared by the checks
// (number_check.cpp) and the conversions (number_convert.cpp), on every
// target. Each returns the check's verdict and leaves errno as the check
// leaves it; a conversion then needs no second reading of its text, except
// where only the C library can give the value. The commonest integer texts
// are read inline here; every other text goes to number_check.cpp.
#ifndef STRUTIL_ZQCONVERT_NUMBER_READING_H
#define STRUTIL_ZQCONVERT_NUMBER_READING_H

#include <errno.h>
#include <stdint.h>

#include "internal/ctype.h"
#include "zqconvert/number_text.h"

namespace strutil::zqconvert {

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
    while (is_digit(*p) && p - first < 9) m = m * 10 + (*p++ - '0');
    uint64_t v = m;
    if (is_digit(*p)) v = v * 10 + (*p++ - '0');
    magnitude = v;
    return *p == '\0' && p != first;
}

// The verdicts of every text short_integer leaves, errno already 0.
int read_long_scanned(const char *s, long &value) noexcept;
int read_ulong_scanned(const char *s, unsigned long &value) noexcept;

// zq_islong's verdict; when 1, value holds the number.
inline int read_long(const char *s, long &value) noexcept {
    errno = 0;
    bool negative;
    uint64_t magnitude;
    if (!short_integer(s, true, negative, magnitude)) return read_long_scanned(s, value);
    if (magnitude > (negative ? 2147483648u : 2147483647u)) {
        errno = ERANGE;
        return 0;
    }
    const auto m = static_cast<int64_t>(magnitude);
    value = static_cast<long>(negative ? -m : m);
    return 1;
}

// zq_isulong's verdict, its test of a minus sign included; when 1, value
// holds the number.
inline int read_ulong(const char *s, unsigned long &value) noexcept {
    // strtoul takes a minus sign and negates the value in unsigned
    // arithmetic; an unsigned number has no sign to give. Turned away before
    // errno is set.
    if (!is_digit(internal::byte_of(*s))) {
        const char *p = s;
        while (internal::is_space(*p)) ++p;
        if (*p == '-') return 0;
    }
    errno = 0;
    bool negative;
    uint64_t magnitude;
    if (!short_integer(s, false, negative, magnitude)) return read_ulong_scanned(s, value);
    if (magnitude > 4294967295u) {
        errno = ERANGE;
        return 0;
    }
    value = static_cast<unsigned long>(magnitude);
    return 1;
}

// zq_isdouble's verdict. When it is 1 and want_value is set, value holds
// the double strtod would give, if have_value comes back true; otherwise
// only strtod can give it.
int read_double(const char *s, bool want_value, double &value, bool &have_value) noexcept;

}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_NUMBER_READING_H
