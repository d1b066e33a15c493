// The bounded digit readers: where reading stops, the top of each range, and
// what is refused.
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "strutil/format.h"
#include "support/guarded_page.h"

namespace {

struct StrtouintCase {
    const char *text;
    std::size_t n;
    unsigned int value;
};

TEST(Strtouint, ReadsTheLeadingDigitsWithinTheCount) {
    const StrtouintCase cases[] = {
        {"123", 3, 123},
        {"123", 2, 12},
        {"123", 0, 0},
        {"123", 100, 123},
        {"12a3", 10, 12},
        {"", 5, 0},
        {" 12", 3, 0},
        {"+12", 3, 0},
        {"-12", 3, 0},
        {"0", 1, 0},
        {"7;", 2, 7},
        {"00000000000000000000" "42", 22, 42},
        {"00000000000000000000" "42", 21, 4},
        {"4294967295", 10, 4294967295u},
        {"4294967294", 10, 4294967294u},
        {"4294967290", 10, 4294967290u},
        {"4294967296", 10, 4294967295u},
        {"4294967300", 10, 4294967295u},
        {"9999999999", 10, 4294967295u},
        {"12345678901", 11, 4294967295u},
        {"12345678901", 10, 1234567890u},
        {"429496729", 9, 429496729u},
        {"42949672950", 11, 4294967295u},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zq_strtouint(c.text, c.n), c.value) << '"' << c.text << "\" n " << c.n;
}

// Reading stops at the first byte that is no digit, the terminator
// included, or after n bytes: a text at the end of a readable page is never
// read past its end, whatever n says.
TEST(Strtouint, ReadsNoFurtherThanItMust) {
    strutil_test::GuardedPage page;
    const char digits[] = {'9', '8', '7'};
    EXPECT_EQ(zq_strtouint(page.place_array(digits, 3), 3), 987u);
    const char text[] = "987";
    EXPECT_EQ(zq_strtouint(page.place_array(text, sizeof text), SIZE_MAX), 987u);
    // Bytes 128 to 255 are no digits, whether char is signed or not.
    EXPECT_EQ(zq_strtouint("1\xB2", 2), 1u);
}

struct HexCase {
    const char *text;
    std::size_t n;
    int value;
};

TEST(HexToDecimal, ReadsUpToEightDigitsAsANonNegativeInt) {
    const HexCase cases[] = {
        {"7FFFFFFF", 8, 2147483647},
        {"7fffffff", 8, 2147483647},
        {"80000000", 8, -1},
        {"00000000", 8, 0},
        {"0000001a", 8, 26},
        {"ffff", 4, 65535},
        {"FfFf", 4, 65535},
        {"fFfFfFf", 7, 0xFFFFFFF},
        {"0123456789", 9, -1},
        {"1", 9, -1},
        {"", 9, -1},
        {"abcdef", 6, 0xABCDEF},
        {"ABCDEF", 6, 0xABCDEF},
        {"12345678", 7, 0x1234567},
        // Shorter than n: read up to the terminator.
        {"1F", 8, 31},
        {"1F", 3, 31},
        {"F", 8, -1},
        {"F", 7, 15},
        {"9", 8, -1},
        {"a", 8, -1},
        {"", 8, -1},
        {"", 7, 0},
        {"", 0, 0},
        {"7", 8, 7},
        {"zz", 0, 0},
        // Bad characters before the end.
        {"0x1F", 4, -1},
        {"1 2", 3, -1},
        {"12G4", 2, 18},
        {"12G4", 3, -1},
        {"-1", 2, -1},
        {"+1", 2, -1},
        {"1\xC1", 2, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zqclib_hexToDecimal(c.text, c.n), c.value) << '"' << c.text << "\" n " << c.n;
}

// With n 9 or more nothing is read, so a pointer to no readable byte does.
TEST(HexToDecimal, LooksAtNoCharacterWhenTheCountIsTooLarge) {
    strutil_test::GuardedPage page;
    const char *nothing = page.place_array("", 0);
    EXPECT_EQ(zqclib_hexToDecimal(nothing, 9), -1);
    EXPECT_EQ(zqclib_hexToDecimal(nothing, SIZE_MAX), -1);
    EXPECT_EQ(zqclib_hexToDecimal(nothing, 0), 0);
    const char one[] = {'A'};
    EXPECT_EQ(zqclib_hexToDecimal(page.place_array(one, 1), 1), 10);
}

}  // namespace
