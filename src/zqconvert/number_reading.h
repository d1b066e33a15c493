// The number checks with the value they read, shared by the checks
// (number_check.cpp) and the conversions (number_convert.cpp), on every
// target. Each returns the check's verdict and leaves errno as the check
// leaves it; a conversion then needs no second reading of its text, except
// where only the C library can give the value.
#ifndef STRUTIL_ZQCONVERT_NUMBER_READING_H
#define STRUTIL_ZQCONVERT_NUMBER_READING_H

#include <stdint.h>
#include <stdlib.h>

namespace strutil::zqconvert {

// True for an optional sign (a minus only where allow_minus) and one to nine
// decimal digits, then the end: the commonest integer text, accepted by
// every integer check with errno 0 and no value needed, since nine digits
// lie inside every range. The checks ask this before anything else.
inline bool is_short_integer(const char *s, bool allow_minus) noexcept {
    const char *const first = s + (*s == '+' || (allow_minus && *s == '-'));
    const char *p = first;
    while (p - first < 10 && static_cast<unsigned char>(*p - '0') < 10) ++p;
    return *p == '\0' && p != first && p - first < 10;
}

// zq_islong's verdict where is_signed, else zq_isulong's (its test of a
// minus sign included); when 1, value holds the number.
int read_integer(const char *s, bool is_signed, int64_t &value) noexcept;

inline int read_long(const char *s, long &value) noexcept {
    int64_t v;
    const int verdict = read_integer(s, true, v);
    value = static_cast<long>(v);
    return verdict;
}

inline int read_ulong(const char *s, unsigned long &value) noexcept {
    int64_t v;
    const int verdict = read_integer(s, false, v);
    value = static_cast<unsigned long>(v);
    return verdict;
}

// zq_isdouble's verdict. When it is 1 and want_value is set, value holds
// the double strtod would give, if have_value comes back true; otherwise
// only strtod can give it.
int read_double(const char *s, bool want_value, double &value, bool &have_value) noexcept;

// zq_isdouble's verdict and, when 1, zq_todouble's value: the reading's
// own, or strtod's where only strtod can give it (leaving errno as strtod
// leaves it).
inline int read_double_value(const char *s, double &value) noexcept {
    bool have_value;
    if (read_double(s, true, value, have_value) == 0) return 0;
    if (!have_value) value = strtod(s, nullptr);
    return 1;
}

}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_NUMBER_READING_H
