// The decimal point of a double is the current locale's. The comma locale is
// de_DE.UTF-8; scripts/test.sh generates it where it can, and the test is
// skipped where it is missing.
#include <locale.h>

#include <gtest/gtest.h>

#include "strutil/number.h"
#include "strutil/nvp.h"

namespace {

constexpr const char *kCommaLocale = "de_DE.UTF-8";

class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        if (setlocale(LC_ALL, kCommaLocale) == nullptr)
            GTEST_SKIP() << "locale " << kCommaLocale
                         << " is not available (generate it with locale-gen)";
        ASSERT_STREQ(localeconv()->decimal_point, ",");
    }
    void TearDown() override { setlocale(LC_ALL, "C"); }
};

TEST_F(CommaLocale, DoublesTakeACommaAndNoPoint) {
    EXPECT_EQ(zq_isdouble("1,5"), 1);
    EXPECT_EQ(zq_todouble("1,5"), 1.5);
    EXPECT_EQ(zq_isdouble(",5e1"), 1);
    EXPECT_EQ(zq_todouble(",5e1"), 5.0);
    EXPECT_EQ(zq_isdouble("-2,25"), 1);
    EXPECT_EQ(zq_todouble("-2,25"), -2.25);
    EXPECT_EQ(zq_isdouble("1.5"), 0);
    EXPECT_EQ(zq_isdouble("1,5,"), 0);
    EXPECT_EQ(zq_isdouble(","), 0);

    EXPECT_TRUE(nvp_isdouble("x=1,5;", "x"));
    EXPECT_EQ(nvp_todouble("x=1,5;", "x"), 1.5);
    EXPECT_FALSE(nvp_isdouble("x=1.5;", "x"));
}

TEST_F(CommaLocale, IntegersAreUnchanged) {
    EXPECT_EQ(zq_islong("1,5"), 0);
    EXPECT_EQ(zq_isulong("1.000"), 0);
    EXPECT_EQ(zq_toint("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(zq_touint("4294967295"), 4294967295U);
}

TEST(PointLocale, RejectsAComma) {
    setlocale(LC_ALL, "C");
    EXPECT_EQ(zq_isdouble("1,5"), 0);
    EXPECT_EQ(zq_isdouble("1.5"), 1);
}

}  // namespace
