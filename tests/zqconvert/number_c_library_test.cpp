// The number checks and conversions against the C library's own verdicts
// (number_reference.h), on generated hard cases: halfway points between two
// doubles, 17- to 19-digit mantissas, subnormals, the overflow and underflow
// borders, long digit strings, white space, signs, junk, and the locale's
// decimal point; in the C locale, in de_DE.UTF-8 (decimal comma) and in a
// locale whose white space differs from C's (both skipped where missing),
// under every rounding mode this build's fesetround takes.
// The verdict, errno and the value's bits must all agree. Runs on every
// build; on the ARM builds under qemu.
//
// STRUTIL_NUMBER_TEXTS=N sets how many texts are generated (default 6000);
// a long run, for instance:
//
//   STRUTIL_NUMBER_TEXTS=1000000 build/host/tests/zqconvert_tests
//       --gtest_filter='NumbersAgainstCLibrary.*'
#include <ctype.h>
#include <errno.h>
#include <fenv.h>
#include <float.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "number_reference.h"
#include "strutil/number.h"

namespace {

namespace ref = strutil_test::number_reference;

constexpr int kUntouched = EDOM;
constexpr std::uint64_t kSeed = 20270105;

std::size_t text_count() {
    if (const char *n = getenv("STRUTIL_NUMBER_TEXTS")) return strtoul(n, nullptr, 10);
    return 6000;
}

// ---- generated texts, with '.' standing for the locale's decimal point ------

class Generator {
public:
    explicit Generator(std::uint64_t seed) : rng_(seed) {}

    std::string next() {
        switch (pick(9)) {
            case 0: return halfway();
            case 1: case 2: return long_mantissa();
            case 3: return printed();
            case 4: return border();
            case 5: return long_digits();
            case 6: return dressed(short_number());
            case 7: return dressed(printed());
            default: return short_number();
        }
    }

private:
    std::mt19937_64 rng_;

    unsigned pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }

    std::string digits(int n, bool nonzero_first) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>('0' + (i == 0 && nonzero_first ? 1 + pick(9) : pick(10)));
        return s;
    }

    // digit string D (no point) with its value D * 10^e, written in one of
    // the forms strtod reads: plain with a point somewhere, or scientific.
    std::string place(const std::string &d, long e) {
        const long n = static_cast<long>(d.size());
        switch (pick(4)) {
            case 0: {  // d.ddd e(e + n - 1)
                std::string s = d.substr(0, 1);
                if (n > 1) s += "." + d.substr(1);
                return s + (pick(2) ? "e" : "E") + std::to_string(e + n - 1);
            }
            case 1:
                return d + "e" + std::to_string(e);
            case 2:
                if (e >= 0 && e < 30) return d + std::string(static_cast<std::size_t>(e), '0') + (pick(2) ? "." : "");
                if (e < 0 && -e < n) return d.substr(0, static_cast<std::size_t>(n + e)) + "." + d.substr(static_cast<std::size_t>(n + e));
                if (e < 0 && -e < n + 30)
                    return "0." + std::string(static_cast<std::size_t>(-e - n), '0') + d;
                return d + "e" + std::to_string(e);
            default: {  // .ddd e(e + n)
                return "." + d + "e" + (pick(2) ? "+" : "") + std::to_string(e + n);
            }
        }
    }

    // The exact decimal of a point halfway between two adjacent doubles, and
    // its neighbours a unit of the last digit away: h * 2^k with h an odd
    // 54-bit number, written with at most 19 digits where k allows.
    std::string halfway() {
        const std::uint64_t h = (rng_() >> 11) | (std::uint64_t{1} << 53) | 1;
        const int k = static_cast<int>(pick(15)) - 4;
        std::string d;
        long e = 0;
        if (k >= 0) {
            std::uint64_t v = h << k;  // below 2^64: h < 2^54, k <= 10
            while (v != 0) {
                d.insert(d.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
                v /= 10;
            }
        } else {
            std::uint64_t v = h;  // below 2^64: h * 5^4 < 2^54 * 2^10
            for (int i = 0; i < -k; ++i) v *= 5;
            while (v != 0) {
                d.insert(d.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
                v /= 10;
            }
            e = k;
        }
        switch (pick(5)) {
            case 0: bump(d, +1); break;
            case 1: bump(d, -1); break;
            case 2: d += std::string(pick(6), '0'); e -= static_cast<long>(d.size()) - static_cast<long>(d.find_last_not_of('0') + 1); break;
            case 3: d += "0000000000000000001"; e -= 19; break;
            default: break;
        }
        return place(d, e);
    }

    static void bump(std::string &d, int by) {
        std::size_t i = d.size() - 1;
        if (by > 0) {
            while (d[i] == '9') d[i--] = '0';
            ++d[i];
        } else {
            while (d[i] == '0') d[i--] = '9';
            --d[i];
        }
    }

    std::string long_mantissa() {
        const int n = 17 + static_cast<int>(pick(3));
        const long e = static_cast<long>(pick(680)) - 360;
        return place(digits(n, true), e);
    }

    std::string long_digits() {
        const int n = 20 + static_cast<int>(pick(60));
        std::string d = digits(n, true);
        if (pick(2)) d.replace(20, std::string::npos, std::string(static_cast<std::size_t>(n - 20), '0'));
        return place(d, static_cast<long>(pick(80)) - 40 - n / 2);
    }

    // A random double of any magnitude, subnormals and the largest
    // included, printed with 1 to 20 significant digits.
    std::string printed() {
        std::uint64_t bits = rng_() & ~(std::uint64_t{1} << 63);
        if (pick(4) == 0) bits &= (std::uint64_t{1} << 52) - 1;  // subnormal
        if ((bits >> 52) == 0x7FF) bits &= ~(std::uint64_t{1} << 62);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        char buf[64];
        snprintf(buf, sizeof buf, "%.*e", static_cast<int>(pick(20)), v);
        return buf;
    }

    std::string border() {
        static const char *const borders[] = {
            "1.7976931348623157e308", "1.7976931348623158e308", "1.797693134862315807e308",
            "1.797693134862315808e308", "1.7976931348623159e308", "179769313486231570e291",
            "2.2250738585072014e-308", "2.2250738585072011e-308", "2.225073858507201e-308",
            "4.9406564584124654e-324", "2.4703282292062327e-324", "2.4703282292062328e-324",
            "2.47032822920623272e-324", "1e-324", "3e-324", "5e-324", "1e-323",
            "1e300", "9.999999999999999999e300", "1e301", "1e-300", "9e-301", "1e-301",
            "1e308", "1e309", "9.9e308", "1e-320", "1e-325", "9.99e-325", "1e-326",
            "0e999999999", "0.0e-99999999999", "1e99999999999999999999", "1e-99999999999999999999",
            "123456789012345678e290", "123456789012345678e-342", "9007199254740993",
            "9007199254740992.5", "4503599627370496.5", "1e23", "8.589973e9", "1e22", "1e-22",
        };
        std::string s = borders[pick(sizeof borders / sizeof borders[0])];
        if (pick(3) == 0) {
            // Another digit or two, or one less.
            const std::size_t e = s.find_first_of("eE");
            const std::size_t at = e == std::string::npos ? s.size() : e;
            if (pick(2)) s.insert(at, digits(1 + static_cast<int>(pick(2)), false));
            else if (at > 2 && s[at - 1] != '.') s.erase(at - 1, 1);
        }
        return s;
    }

    std::string short_number() {
        std::string s = pick(4) ? "" : std::string(1, "+-"[pick(2)]);
        switch (pick(6)) {
            case 0: return s + std::to_string(rng_() % 100000);
            case 1: return s + std::to_string(rng_() % 1000) + "." + digits(1 + static_cast<int>(pick(6)), false);
            case 2: return s + "." + digits(1 + static_cast<int>(pick(5)), false);
            case 3: return s + std::to_string(rng_() % 100) + "e" + (pick(2) ? "-" : "") + std::to_string(pick(400));
            case 4: return s + "0." + std::string(pick(5), '0') + digits(1 + static_cast<int>(pick(4)), true);
            default: return s + std::to_string(rng_() % 10000000000ULL);
        }
    }

    // White space, signs and junk around a number; '#' is the decimal point of
// the other locale.
    std::string dressed(std::string s) {
        static const char *const heads[] = {" ", "\t", "  \n", "\v\f\r", "+", "-", "+-", "--",
                                            "0", "00", "\xA0", "\xC2\xA0", "x", ".", "0x", "-0x"};
        static const char *const tails[] = {" ", "x", "e", "e+", "e-", "E5", ".", "..", ",",
                                            "0", "\xC3\xA9", "\xA0", ";", "e1x", "p3", "5",
                                            "\n", "-", "#", "#5"};
        if (pick(2)) s = heads[pick(sizeof heads / sizeof heads[0])] + s;
        if (pick(2)) s += tails[pick(sizeof tails / sizeof tails[0])];
        if (pick(8) == 0) {
            static const char *const words[] = {"inf", "-INF", "infinity", "nan", "NaN(12)",
                                                "0x1p4", "0X1.8P1", "", ".", "e5", "-.", "+.e1"};
            s = words[pick(sizeof words / sizeof words[0])];
        }
        return s;
    }
};

// Texts at the edges of the forms the library reads itself, before the
// generated ones: where a reading stops, and where it hands over.
const char *const kEdges[] = {
    "", " ", "+", "-", ".", "#", "e", "e5", ".e1", "-.", "+.5", "-.5", "5.", "5#", "#5",
    "0", "-0", "+0", "00", "0.", ".0", "-0.0e99999", "0e", "1e", "1e+", "1e-", "1E5", "1e+5x",
    "0x", "0X", "0x1p3", "-0x.8", "0x.", "0xg", "1x", "inf", "-Infinity", "nan(x)", "in",
    "123456789", "1234567890", "-2147483648", "2147483648", "4294967295", "4294967296",
    "+-1", "-+1", " -1", "\t+1", "\v\f\r\n7", "\xA0" "1", "1\xA0", "1\xC3\xA9", "\xC2\xA0" "1",
    "1.5.5", "1..5", "1#5", "12345678901234567890", "1234567890123456789.0", "0.0000000000000000000001",
    "99999999999999999999e-10", "9999999999999999999", "9999999999999999999.5",
    "1e308", "1e309", "1e-307", "1e-308", "1e-323", "1e-324", "1e-325", "2e-324", "3e-324",
    "1e300", "1e301", "1e-300", "1e-301", "1e-99999999999999999999", "1e99999999999999999999",
    // A byte that is white space in the locale with other white space (and
    // a letter or nothing in the others) sends the text to the C library:
    // its overflows, its empty and sign-only texts and its range borders.
    "\xA0", "\xA0" "-", "\xA0" "+", "\xA0" "0", "\xA0" "-0", "\xA0" "-1", "\xA0" "2147483648",
    "\xA0" "-2147483649", "\xA0" "3000000000", "\xA0" "4294967296",
    "\xA0" "99999999999999999999", "\xA0" "-99999999999999999999", "\xA0" "1e999",
    "\xA0" "-1e999", "\xA0" "1e-999", "\xA0" "0.0", "\xA0" "5e-324", "\xA0" ".", "\xA0" "x",
};

const std::vector<std::string> &texts() {
    static const std::vector<std::string> all = [] {
        Generator g(kSeed);
        std::vector<std::string> v(std::begin(kEdges), std::end(kEdges));
        for (std::size_t i = text_count(); i > 0; --i) v.push_back(g.next());
        return v;
    }();
    return all;
}

// The text with the locale's decimal point for every '.', and the other
// locale's for every '#'.
std::string localized(const std::string &s, const std::string &point) {
    std::string out;
    for (char c : s) {
        if (c == '.') out += point;
        else if (c == '#') out += point == "." ? "," : ".";
        else out += c;
    }
    return out;
}

struct Mode {
    int mode;
    const char *name;
};

const Mode kModes[] = {
    {FE_TONEAREST, "to nearest"},
#ifdef FE_UPWARD
    {FE_UPWARD, "upward"},
#endif
#ifdef FE_DOWNWARD
    {FE_DOWNWARD, "downward"},
#endif
#ifdef FE_TOWARDZERO
    {FE_TOWARDZERO, "toward zero"},
#endif
};

void check_text(const std::string &text) {
    // An exact-size copy, so an over-read runs off the end.
    const std::vector<char> copy(text.c_str(), text.c_str() + text.size() + 1);
    const char *s = copy.data();

    double expected_value = 0;
    const ref::Verdict d = ref::isdouble(s, &expected_value);
    errno = kUntouched;
    ASSERT_EQ(zq_isdouble(s), d.accepted) << "zq_isdouble";
    ASSERT_EQ(errno, d.errno_after) << "zq_isdouble";
    if (d.accepted) {
        errno = kUntouched;
        const double v = zq_todouble(s);
        ASSERT_TRUE(ref::same_bits(v, expected_value))
            << "zq_todouble gives " << v << ", strtod " << expected_value;
        ASSERT_EQ(errno, d.errno_after) << "zq_todouble";
    }

    const ref::Verdict l = ref::islong(s);
    errno = kUntouched;
    ASSERT_EQ(zq_islong(s), l.accepted) << "zq_islong";
    ASSERT_EQ(errno, l.errno_after) << "zq_islong";
    errno = kUntouched;
    ASSERT_EQ(zq_isint(s), l.accepted) << "zq_isint";
    ASSERT_EQ(errno, l.errno_after) << "zq_isint";
    if (l.accepted) {
        const long long v = strtoll(s, nullptr, 10);
        ASSERT_EQ(zq_tolong(s), v);
        ASSERT_EQ(zq_toint(s), v);
    }

    const ref::Verdict u = ref::isulong(s, kUntouched);
    errno = kUntouched;
    ASSERT_EQ(zq_isulong(s), u.accepted) << "zq_isulong";
    ASSERT_EQ(errno, u.errno_after) << "zq_isulong";
    const ref::Verdict ui = ref::isuint(s, kUntouched);
    errno = kUntouched;
    ASSERT_EQ(zq_isuint(s), ui.accepted) << "zq_isuint";
    ASSERT_EQ(errno, ui.errno_after) << "zq_isuint";
    if (u.accepted) {
        const unsigned long long v = strtoull(s, nullptr, 10);
        ASSERT_EQ(static_cast<unsigned long long>(zq_toulong(s)), v);
        if (ui.accepted) {
            ASSERT_EQ(static_cast<unsigned long long>(zq_touint(s)), v);
        }
    }
}

void check_all_in_current_locale() {
    const std::string point = localeconv()->decimal_point;
    for (const Mode &m : kModes) {
        if (fesetround(m.mode) != 0) continue;
        for (std::size_t i = 0; i < texts().size(); ++i) {
            const std::string text = localized(texts()[i], point);
            SCOPED_TRACE("seed " + std::to_string(kSeed) + ", text #" + std::to_string(i) +
                         " \"" + text + "\", rounding " + m.name + ", decimal point \"" +
                         point + "\"");
            check_text(text);
            if (::testing::Test::HasFatalFailure()) {
                fesetround(FE_TONEAREST);
                return;
            }
        }
    }
    fesetround(FE_TONEAREST);
}

TEST(NumbersAgainstCLibrary, InTheCLocale) {
    setlocale(LC_ALL, "C");
    check_all_in_current_locale();
}

// A locale whose white space differs from the C locale's. glibc's own
// locales all agree with it on single bytes, so this one is made for the
// tests (number_space_locale.def, which scripts/test.sh compiles: Latin-1,
// the no-break space 0xA0 white space, a decimal comma); skipped where it is
// missing. STRUTIL_SPACE_LOCALE names another.
TEST(NumbersAgainstCLibrary, InALocaleWithOtherWhiteSpace) {
    const char *name = getenv("STRUTIL_SPACE_LOCALE");
    if (name == nullptr) name = "xx_NBSP.ISO-8859-1";
    if (setlocale(LC_ALL, name) == nullptr)
        GTEST_SKIP() << "locale " << name << " is not available (scripts/test.sh makes it "
                     << "from tests/zqconvert/number_space_locale.def)";
    ASSERT_NE(isspace(0xA0), 0);
    check_all_in_current_locale();
    setlocale(LC_ALL, "C");
}

TEST(NumbersAgainstCLibrary, InALocaleWithADecimalComma) {
    if (setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "locale de_DE.UTF-8 is not available (generate it with locale-gen)";
    ASSERT_STREQ(localeconv()->decimal_point, ",");
    check_all_in_current_locale();
    setlocale(LC_ALL, "C");
}

}  // namespace
