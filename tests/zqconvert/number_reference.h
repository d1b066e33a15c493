// The number checks as the C library decides them, written plainly for the
// differential tests: strtol, strtoul and strtod read each text, and the
// verdict and errno follow from their results alone, on every build. The
// library reads the common forms with its own code and must agree with
// these on every text, in every locale and rounding mode.
#ifndef STRUTIL_TESTS_ZQCONVERT_NUMBER_REFERENCE_H
#define STRUTIL_TESTS_ZQCONVERT_NUMBER_REFERENCE_H

#include <ctype.h>
#include <errno.h>
#include <math.h>
#include <stdlib.h>

#include <cstring>

namespace strutil_test::number_reference {

struct Verdict {
    int accepted;
    int errno_after;  // `untouched` where the check leaves errno alone
};

// Integers are read with strtoll and strtoull, so a 32-bit and a 64-bit
// build see the same digits beyond the 32-bit range: those are ERANGE.
inline Verdict islong(const char *s) {
    errno = 0;
    char *end;
    const long long v = strtoll(s, &end, 10);
    if (errno == ERANGE || v < -2147483648LL || v > 2147483647LL) return {0, ERANGE};
    return {end != s && *end == '\0' ? 1 : 0, errno};
}

inline Verdict isulong(const char *s, int untouched) {
    const char *p = s;
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '-') return {0, untouched};
    errno = 0;
    char *end;
    const unsigned long long v = strtoull(s, &end, 10);
    if (errno == ERANGE || v > 4294967295ULL) return {0, ERANGE};
    return {end != s && *end == '\0' ? 1 : 0, errno};
}

inline Verdict isuint(const char *s, int untouched) {
    if (*s == '-') return {0, untouched};
    return isulong(s, untouched);
}

// strtod to the end of the text; an overflow to an infinity and an
// underflow to zero are no value of the text.
inline Verdict isdouble(const char *s, double *value = nullptr) {
    errno = 0;
    char *end;
    const double v = strtod(s, &end);
    const int e = errno;
    if (value) *value = v;
    if (e == ERANGE && (isinf(v) || v == 0.0)) return {0, e};
    if (v == 0.0 && end == s) return {0, e};
    return {*end == '\0' ? 1 : 0, e};
}

inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace strutil_test::number_reference

#endif  // STRUTIL_TESTS_ZQCONVERT_NUMBER_REFERENCE_H
