// Typed access on lists: all five checks on one value at a time, the values
// the conversions return, and which pair decides.
#include <math.h>

#include <string>

#include <gtest/gtest.h>

#include "strutil/nvp.h"

namespace {

struct TypedCase {
    const char *list;
    const char *name;
    // nvp_isint, nvp_isuint, nvp_islong, nvp_isulong, nvp_isdouble
    bool is_int, is_uint, is_long, is_ulong, is_double;
};

const TypedCase kChecks[] = {
    {"n=42;", "n", true, true, true, true, true},
    {"n=-1;", "n", true, false, true, false, true},
    {"n=1.5;", "n", false, false, false, false, true},
    {"n=4294967295;", "n", false, true, false, true, true},
    {"n=4294967296;", "n", false, false, false, false, true},
    {"n=2147483647;", "n", true, true, true, true, true},
    {"n=-2147483648;", "n", true, false, true, false, true},
    {"n=-2147483649;", "n", false, false, false, false, true},
    {"n=abc;", "n", false, false, false, false, false},
    {"n=1e999;", "n", false, false, false, false, false},
    {"n=inf;", "n", false, false, false, false, true},
    {"n=0x10;", "n", false, false, false, false, true},
    {"n=+7;", "n", true, true, true, true, true},
    {"n==1;", "n", false, false, false, false, false},  // value "=1"
    // A missing name gives false, whatever else the list holds.
    {"n=42;", "m", false, false, false, false, false},
    {"n=42;", "", false, false, false, false, false},
    {"n=42;", "N", false, false, false, false, false},
    {"nn=42;", "n", false, false, false, false, false},
    // The first pair of the name decides.
    {"n=1;n=x;", "n", true, true, true, true, true},
    {"n=x;n=1;", "n", false, false, false, false, false},
    {"m=x;n=-3;m=4;", "n", true, false, true, false, true},
    // Empty names, white space after the last pair.
    {"=5;", "", true, true, true, true, true},
    {"a=b;n=5;  \n", "n", true, true, true, true, true},
};

TEST(TypedChecks, ReadTheFirstValueOfTheName) {
    for (const auto &c : kChecks) {
        SCOPED_TRACE(std::string("list \"") + c.list + "\", name \"" + c.name + "\"");
        EXPECT_EQ(nvp_isint(c.list, c.name), c.is_int) << "nvp_isint";
        EXPECT_EQ(nvp_isuint(c.list, c.name), c.is_uint) << "nvp_isuint";
        EXPECT_EQ(nvp_islong(c.list, c.name), c.is_long) << "nvp_islong";
        EXPECT_EQ(nvp_isulong(c.list, c.name), c.is_ulong) << "nvp_isulong";
        EXPECT_EQ(nvp_isdouble(c.list, c.name), c.is_double) << "nvp_isdouble";
    }
}

// A check of a name that does not occur must not read its value buffer:
// right after a lookup of a number, at the same stack depth in the same
// thread, that buffer's bytes still hold the number.
TEST(TypedChecks, AbsentNameAfterALookupOfANumber) {
    using Check = bool (*)(const char *, const char *);
    const struct {
        const char *name;
        Check check;
    } checks[] = {{"nvp_isint", nvp_isint},     {"nvp_isuint", nvp_isuint},
                  {"nvp_islong", nvp_islong},   {"nvp_isulong", nvp_isulong},
                  {"nvp_isdouble", nvp_isdouble}};
    const char *const list = "a=123;b=x;";
    for (const auto &c : checks) {
        const bool present = c.check(list, "a");
        const bool absent = c.check(list, "zz");
        EXPECT_TRUE(present) << c.name;
        EXPECT_FALSE(absent) << c.name;
    }
}

TEST(TypedConversions, ReturnTheValueOfTheFirstPair) {
    EXPECT_EQ(nvp_toint("n=42;", "n"), 42);
    EXPECT_EQ(nvp_touint("n=42;", "n"), 42U);
    EXPECT_EQ(nvp_tolong("n=42;", "n"), 42L);
    EXPECT_EQ(nvp_toulong("n=42;", "n"), 42UL);
    EXPECT_EQ(nvp_todouble("n=42;", "n"), 42.0);

    EXPECT_EQ(nvp_toint("mode=auto;retries=3;", "retries"), 3);
    EXPECT_EQ(nvp_toint("n=1;n=x;", "n"), 1);
    EXPECT_EQ(nvp_toint("n=-2147483648;", "n"), -2147483647 - 1);
    EXPECT_EQ(nvp_tolong("n=2147483647;", "n"), 2147483647L);
    EXPECT_EQ(nvp_tolong("n=-007;", "n"), -7L);
    EXPECT_EQ(nvp_touint("n=4294967295;", "n"), 4294967295U);
    EXPECT_EQ(nvp_toulong("n=4294967295;", "n"), 4294967295UL);
    EXPECT_EQ(nvp_todouble("n=1.5;", "n"), 1.5);
    EXPECT_EQ(nvp_todouble("n=0x1p4;", "n"), 16.0);
    EXPECT_EQ(nvp_todouble("n=-inf;", "n"), -HUGE_VAL);
    EXPECT_TRUE(isnan(nvp_todouble("n=nan(1);", "n")));
    const double negative_zero = nvp_todouble("n=-0;", "n");
    EXPECT_EQ(negative_zero, 0.0);
    EXPECT_TRUE(signbit(negative_zero));
}

// The longest value a list may hold, 100 bytes, reaches the number check
// whole: leading zeros up to the last digit.
TEST(TypedConversions, TakeAHundredByteValue) {
    const std::string list = "n=" + std::string(99, '0') + "7;";
    EXPECT_TRUE(nvp_isint(list.c_str(), "n"));
    EXPECT_TRUE(nvp_isulong(list.c_str(), "n"));
    EXPECT_EQ(nvp_toint(list.c_str(), "n"), 7);
    EXPECT_EQ(nvp_toulong(list.c_str(), "n"), 7UL);
    EXPECT_EQ(nvp_todouble(list.c_str(), "n"), 7.0);

    const std::string over = "n=" + std::string(99, '9') + "7;";
    EXPECT_FALSE(nvp_isint(over.c_str(), "n"));
    EXPECT_FALSE(nvp_isuint(over.c_str(), "n"));
    EXPECT_TRUE(nvp_isdouble(over.c_str(), "n"));
}

}  // namespace
