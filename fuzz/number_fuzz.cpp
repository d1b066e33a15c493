// The number checks and conversions on any text, in the "C" locale and in a
// locale with a decimal comma, under each rounding mode fesetround takes:
// each check agrees with a plain reading through strtoll/strtoull/strtod on
// the verdict and on errno, and a conversion of an accepted text gives the
// value that reading gives, to the bit, and leaves errno as strtod does.
// The first byte chooses the locale (bit 0; bit 3 for a locale whose white
// space differs from C's, tests/zqconvert/number_space_locale.def, where it
// is installed) and the rounding mode (bits 1 and 2).
#include <errno.h>
#include <fenv.h>
#include <locale.h>
#include <math.h>
#include <stdlib.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "strutil/number.h"

namespace {

// A value errno never takes from a conversion, to see it left untouched.
constexpr int kUntouched = EDOM;

struct Reading {
    int verdict;
    int errno_after;
    long long value;  // integers
    double real;      // doubles
};

// Optional white space, a sign, base-10 digits, the end; within lo..hi.
// Digits out of range are a range error even when junk follows them.
Reading read_integer(const char *s, bool is_signed) {
    const char *p = s;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (!is_signed && *p == '-') return {0, kUntouched, 0, 0};
    errno = 0;
    char *end = nullptr;
    long long value;
    bool out_of_range;
    if (is_signed) {
        value = strtoll(s, &end, 10);
        out_of_range = errno == ERANGE || value < -2147483648LL || value > 2147483647LL;
    } else {
        const unsigned long long u = strtoull(s, &end, 10);
        out_of_range = errno == ERANGE || u > 4294967295ULL;
        value = static_cast<long long>(u);
    }
    if (out_of_range) return {0, ERANGE, 0, 0};
    return {end != s && *end == '\0' ? 1 : 0, errno, value, 0};
}

// strtod to the end of the text; an overflow to infinity and an underflow
// to zero are no value of the text.
Reading read_double(const char *s) {
    errno = 0;
    char *end = nullptr;
    const double value = strtod(s, &end);
    const int e = errno;
    const bool lost = e == ERANGE && (isinf(value) || value == 0.0);
    return {end != s && *end == '\0' && !lost ? 1 : 0, e, 0, value};
}

bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void check_integers(const char *s) {
    const Reading sl = read_integer(s, true);
    const Reading ul = read_integer(s, false);
    errno = kUntouched;
    FUZZ_CHECK(zq_islong(s) == sl.verdict);
    FUZZ_CHECK(errno == sl.errno_after);
    errno = kUntouched;
    FUZZ_CHECK(zq_isint(s) == sl.verdict);
    FUZZ_CHECK(errno == sl.errno_after);
    errno = kUntouched;
    FUZZ_CHECK(zq_isulong(s) == ul.verdict);
    FUZZ_CHECK(errno == ul.errno_after);
    errno = kUntouched;
    FUZZ_CHECK(zq_isuint(s) == ul.verdict);
    FUZZ_CHECK(errno == ul.errno_after);
    if (sl.verdict == 1) {
        FUZZ_CHECK(zq_tolong(s) == sl.value);
        FUZZ_CHECK(zq_toint(s) == sl.value);
    }
    if (ul.verdict == 1) {
        FUZZ_CHECK(zq_toulong(s) == static_cast<unsigned long long>(ul.value));
        FUZZ_CHECK(zq_touint(s) == static_cast<unsigned long long>(ul.value));
    }
}

void check_double(const char *s) {
    const Reading d = read_double(s);
    errno = kUntouched;
    FUZZ_CHECK(zq_isdouble(s) == d.verdict);
    FUZZ_CHECK(errno == d.errno_after);
    if (d.verdict == 1) {
        errno = kUntouched;
        FUZZ_CHECK(same_bits(zq_todouble(s), d.real));
        FUZZ_CHECK(errno == d.errno_after);
    }
}

locale_t comma_locale() {
    static const locale_t loc = [] {
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8"})
            if (locale_t l = newlocale(LC_ALL_MASK, name, nullptr)) return l;
        return static_cast<locale_t>(nullptr);
    }();
    return loc;
}

locale_t space_locale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "xx_NBSP.ISO-8859-1", nullptr);
    return loc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    strutil_fuzz::Input in(data, size);
    const std::uint8_t choice = in.byte();
    const bool comma = (choice & 1) != 0;
    static const int modes[] = {
        FE_TONEAREST,
#ifdef FE_UPWARD
        FE_UPWARD,
#endif
#ifdef FE_DOWNWARD
        FE_DOWNWARD,
#endif
#ifdef FE_TOWARDZERO
        FE_TOWARDZERO,
#endif
    };
    const int mode = modes[(choice >> 1 & 3) % (sizeof modes / sizeof modes[0])];
    const std::string text = in.until('\0');
    const auto s = strutil_fuzz::exact_copy(text.c_str(), text.size() + 1);
    locale_t loc = (choice & 8) != 0 ? space_locale() : comma ? comma_locale() : nullptr;
    const locale_t before = loc ? uselocale(loc) : nullptr;
    const bool rounding = mode != FE_TONEAREST && fesetround(mode) == 0;
    check_integers(s.get());
    check_double(s.get());
    if (rounding) fesetround(FE_TONEAREST);
    if (loc) uselocale(before);
    return 0;
}
