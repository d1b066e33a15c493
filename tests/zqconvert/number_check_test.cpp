// The number checks and conversions on tables of accepted and rejected texts:
// the verdict, the value, and errno after every check. The ranges are the
// same numbers on every build, so each row holds on the 32-bit target and on
// the 64-bit host alike. Every text is placed at the very end of a page
// before an inaccessible one, so a read past its terminator faults.
#include <errno.h>
#include <math.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "strutil/number.h"
#include "support/guarded_page.h"

namespace {

// errno is set to this before every check; a row expecting it says that the
// check left errno untouched.
constexpr int kUntouched = EDOM;

const char *place(strutil_test::GuardedPage &page, const char *text) {
    return page.place_array(text, std::strlen(text) + 1);
}

std::string shown(const char *text) { return "text \"" + std::string(text) + "\""; }

struct SignedCase {
    const char *text;
    bool accepted;
    long value;    // when accepted
    int errno_after;
};

// zq_islong and zq_isint accept exactly the same texts.
const SignedCase kSigned[] = {
    {"42", true, 42, 0},
    {"-42", true, -42, 0},
    {"+42", true, 42, 0},
    {"0", true, 0, 0},
    {"-0", true, 0, 0},
    {"+0", true, 0, 0},
    {"007", true, 7, 0},
    {"  42", true, 42, 0},
    {" \t\n\v\f\r-5", true, -5, 0},
    {"000000000000000000000000000002147483647", true, 2147483647, 0},
    // Nine digits and ten, with and without a sign, either side of the
    // length that is read without the C library.
    {"999999999", true, 999999999, 0},
    {"-999999999", true, -999999999, 0},
    {"+999999999", true, 999999999, 0},
    {"1000000000", true, 1000000000, 0},
    {"-1000000000", true, -1000000000, 0},
    {"0000000001", true, 1, 0},
    {"99999999x", false, 0, 0},
    {"999999999x", false, 0, 0},
    // The limits and their neighbours.
    {"2147483646", true, 2147483646, 0},
    {"2147483647", true, 2147483647, 0},
    {"2147483648", false, 0, ERANGE},
    {"-2147483647", true, -2147483647, 0},
    {"-2147483648", true, -2147483647L - 1, 0},
    {"-2147483649", false, 0, ERANGE},
    {"+2147483648", false, 0, ERANGE},
    {"4294967295", false, 0, ERANGE},
    {"4294967296", false, 0, ERANGE},
    {"9223372036854775807", false, 0, ERANGE},
    {"9223372036854775808", false, 0, ERANGE},
    {"-9223372036854775809", false, 0, ERANGE},
    {"123456789012345678901234567890", false, 0, ERANGE},
    // An overflowing number is out of range before it is short of the end.
    {"2147483648x", false, 0, ERANGE},
    {"-2147483649 ", false, 0, ERANGE},
    // Not a number, or not only one.
    {"", false, 0, 0},
    {"   ", false, 0, 0},
    {"-", false, 0, 0},
    {"+", false, 0, 0},
    {"+-1", false, 0, 0},
    {"--1", false, 0, 0},
    {"- 1", false, 0, 0},
    {"abc", false, 0, 0},
    {"42 ", false, 0, 0},
    {"42\n", false, 0, 0},
    {"1 2", false, 0, 0},
    {"12abc", false, 0, 0},
    {"1.0", false, 0, 0},
    {"1e3", false, 0, 0},
    {"0x10", false, 0, 0},
    {"0x", false, 0, 0},
    {"0;", false, 0, 0},
    {"\xA0" "1", false, 0, 0},
    {"1\xA0", false, 0, 0},
};

TEST(SignedChecks, AcceptTheRangeAndNothingElse) {
    strutil_test::GuardedPage page;
    for (const auto &c : kSigned) {
        SCOPED_TRACE(shown(c.text));
        const char *s = place(page, c.text);
        errno = kUntouched;
        EXPECT_EQ(zq_islong(s), c.accepted ? 1 : 0);
        EXPECT_EQ(errno, c.errno_after) << "after zq_islong";
        errno = kUntouched;
        EXPECT_EQ(zq_isint(s), c.accepted ? 1 : 0);
        EXPECT_EQ(errno, c.errno_after) << "after zq_isint";
        if (!c.accepted) continue;
        EXPECT_EQ(zq_tolong(s), c.value);
        EXPECT_EQ(zq_toint(s), static_cast<int>(c.value));
    }
}

struct UnsignedCase {
    const char *text;
    bool accepted;
    unsigned long value;  // when accepted
    int errno_after;
};

// zq_isulong and zq_isuint accept exactly the same texts.
const UnsignedCase kUnsigned[] = {
    {"0", true, 0, 0},
    {"000", true, 0, 0},
    {"+0", true, 0, 0},
    {"7", true, 7, 0},
    {"+7", true, 7, 0},
    {" 7", true, 7, 0},
    {"\t\n\v\f\r 7", true, 7, 0},
    {"2147483648", true, 2147483648UL, 0},
    {"999999999", true, 999999999UL, 0},
    {"+999999999", true, 999999999UL, 0},
    {"1000000000", true, 1000000000UL, 0},
    {"999999999 ", false, 0, 0},
    {"0000000000000000000000000004294967295", true, 4294967295UL, 0},
    // The limit and its neighbours.
    {"4294967294", true, 4294967294UL, 0},
    {"4294967295", true, 4294967295UL, 0},
    {"4294967296", false, 0, ERANGE},
    {"+4294967296", false, 0, ERANGE},
    {"18446744073709551615", false, 0, ERANGE},
    {"18446744073709551616", false, 0, ERANGE},
    {"123456789012345678901234567890", false, 0, ERANGE},
    {"4294967296x", false, 0, ERANGE},
    // A minus sign is turned away before anything is converted.
    {"-1", false, 0, kUntouched},
    {"-0", false, 0, kUntouched},
    {"  -1", false, 0, kUntouched},
    {"\t-0", false, 0, kUntouched},
    {"-4294967295", false, 0, kUntouched},
    {"-", false, 0, kUntouched},
    {"-abc", false, 0, kUntouched},
    // Not a number, or not only one.
    {"", false, 0, 0},
    {"  ", false, 0, 0},
    {"+", false, 0, 0},
    {"+-1", false, 0, 0},
    {"abc", false, 0, 0},
    {"7 ", false, 0, 0},
    {"12abc", false, 0, 0},
    {"1.0", false, 0, 0},
    {"1e3", false, 0, 0},
    {"0x10", false, 0, 0},
};

TEST(UnsignedChecks, AcceptTheRangeAndNoSign) {
    strutil_test::GuardedPage page;
    for (const auto &c : kUnsigned) {
        SCOPED_TRACE(shown(c.text));
        const char *s = place(page, c.text);
        errno = kUntouched;
        EXPECT_EQ(zq_isulong(s), c.accepted ? 1 : 0);
        EXPECT_EQ(errno, c.errno_after) << "after zq_isulong";
        errno = kUntouched;
        EXPECT_EQ(zq_isuint(s), c.accepted ? 1 : 0);
        EXPECT_EQ(errno, c.errno_after) << "after zq_isuint";
        if (!c.accepted) continue;
        EXPECT_EQ(zq_toulong(s), c.value);
        EXPECT_EQ(zq_touint(s), static_cast<unsigned int>(c.value));
    }
}

struct DoubleCase {
    const char *text;
    bool accepted;
    double value;  // when accepted; a NaN row expects any NaN
    int errno_after;
};

const double kInf = HUGE_VAL;
const double kNaN = NAN;

const DoubleCase kDoubles[] = {
    {"1.5", true, 1.5, 0},
    {" 1.5", true, 1.5, 0},
    {"\t\n-1.5", true, -1.5, 0},
    {".5", true, 0.5, 0},
    {"5.", true, 5.0, 0},
    {"1e3", true, 1000.0, 0},
    {"+.5e-3", true, 0.0005, 0},
    {"42", true, 42.0, 0},
    {"007", true, 7.0, 0},
    {"0", true, 0.0, 0},
    {"-0", true, -0.0, 0},
    {"-0.0e5", true, -0.0, 0},
    {"0e-999", true, 0.0, 0},
    {"0x0p0", true, 0.0, 0},
    // The top of the range: DBL_MAX, what still rounds to it, and beyond.
    {"1.7976931348623157e308", true, 1.7976931348623157e308, 0},
    {"-1.7976931348623157e308", true, -1.7976931348623157e308, 0},
    {"1.7976931348623158e308", true, 1.7976931348623157e308, 0},
    {"1.7976931348623159e308", false, 0, ERANGE},
    {"1e999", false, 0, ERANGE},
    {"-1e999", false, 0, ERANGE},
    {"0x1p1024", false, 0, ERANGE},
    {"1e999x", false, 0, ERANGE},
    // The bottom: normal, subnormal (a range error that is kept), zero.
    {"2.2250738585072014e-308", true, 2.2250738585072014e-308, 0},
    {"1e-310", true, 1e-310, ERANGE},
    {"-1e-310", true, -1e-310, ERANGE},
    {"3e-324", true, 4.9406564584124654e-324, ERANGE},
    {"0x1p-1074", true, 4.9406564584124654e-324, 0},
    {"1e-324", false, 0, ERANGE},
    {"1e-400", false, 0, ERANGE},
    {"-1e-400", false, 0, ERANGE},
    {"0x1p-1080", false, 0, ERANGE},
    // Spelled-out infinities and NaNs, and hexadecimal forms.
    {"inf", true, kInf, 0},
    {"-INF", true, -kInf, 0},
    {"infinity", true, kInf, 0},
    {"+InFiNiTy", true, kInf, 0},
    {"nan", true, kNaN, 0},
    {"-NaN", true, kNaN, 0},
    {"nan()", true, kNaN, 0},
    {"nan(123)", true, kNaN, 0},
    {"NAN(abc_XYZ_09)", true, kNaN, 0},
    {"0x1p4", true, 16.0, 0},
    {"0X1.8P1", true, 3.0, 0},
    {"-0x.8", true, -0.5, 0},
    // Not a number, or not only one.
    {"", false, 0, 0},
    {"   ", false, 0, 0},
    {".", false, 0, 0},
    {"+", false, 0, 0},
    {"-.", false, 0, 0},
    {"e5", false, 0, 0},
    {"1.5 ", false, 0, 0},
    {"1.5x", false, 0, 0},
    {"1e", false, 0, 0},
    {"1e+", false, 0, 0},
    {"0x", false, 0, 0},
    {"0xg", false, 0, 0},
    {"1,5", false, 0, 0},
    {"--1", false, 0, 0},
    {"in", false, 0, 0},
    {"infx", false, 0, 0},
    {"infinit", false, 0, 0},
    {"nan(", false, 0, 0},
    {"nan(1", false, 0, 0},
    {"nan(1 )", false, 0, 0},
    {"nanx", false, 0, 0},
};

// Same value, with the sign of a zero; any NaN for a NaN.
void expect_same_double(double expected, double actual) {
    if (isnan(expected)) {
        EXPECT_TRUE(isnan(actual)) << actual;
        return;
    }
    EXPECT_EQ(expected, actual);
    EXPECT_EQ(signbit(expected) != 0, signbit(actual) != 0) << actual;
}

TEST(DoubleChecks, AcceptWhatStrtodReadsToTheEndWithoutLosingTheValue) {
    strutil_test::GuardedPage page;
    for (const auto &c : kDoubles) {
        SCOPED_TRACE(shown(c.text));
        const char *s = place(page, c.text);
        errno = kUntouched;
        EXPECT_EQ(zq_isdouble(s), c.accepted ? 1 : 0);
        EXPECT_EQ(errno, c.errno_after);
        if (c.accepted) expect_same_double(c.value, zq_todouble(s));
    }
}

// The bytes just outside the sign class ('*' and ',' around '+', ',' and
// '.' around '-') and the digit class ('/' below '0', ':' above '9'), first
// and last, with and without a sign: no check takes any of them for a sign
// or a digit.
const char *const kClassBorders[] = {
    "*5", ",5", "5*", "5,", "5+", "5-",
    "/5", ":5", "5/", "5:", "+/", "+:", "-/", "-:", "+5:", "-5/",
    "123456789:", "1234567890:", "/123456789",
};

TEST(AllChecks, RejectTheBytesNextToSignsAndDigits) {
    strutil_test::GuardedPage page;
    for (const char *text : kClassBorders) {
        SCOPED_TRACE(shown(text));
        const char *s = place(page, text);
        EXPECT_EQ(zq_islong(s), 0);
        EXPECT_EQ(zq_isint(s), 0);
        EXPECT_EQ(zq_isulong(s), 0);
        EXPECT_EQ(zq_isuint(s), 0);
        EXPECT_EQ(zq_isdouble(s), 0);
    }
}

}  // namespace
