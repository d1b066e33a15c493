#include <string>

#include <gtest/gtest.h>

#include "strutil/nvp.h"

namespace {

struct CountCase {
    std::string list;
    size_t pairs;
};

TEST(ParamCount, CountsSemicolonsWhereverTheyStand) {
    const CountCase cases[] = {
        {"", 0},       {";;;", 3},     {"a=1;b=2;", 2}, {"a;b=1;", 2},
        {"a=1", 0},    {"a=1;  ", 1},  {"x;a=1;", 2},   {"a=b=c;", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nvp_paramcount(c.list.c_str()), c.pairs) << '"' << c.list << '"';
}

struct ValidCase {
    std::string list;
    bool valid;
};

std::string repeat(char c, size_t n) { return std::string(n, c); }

TEST(ValidList, WellFormedLists) {
    const ValidCase cases[] = {
        {"a=1;", true},
        {"a=1;b=2;", true},
        {"mode=auto;retries=3;", true},
        {"a=b=c;", true},          // a value may hold `=`
        {"a=1; \t\n", true},       // white space only after the final `;`
        {"=1;", true},             // the empty name
        {";=1;", true},            // pairs named ";" and ""
        {"x;a=1;", true},          // pairs named "x;a" and "a"
        {";;a=1;", true},          // pairs named ";;a", ";a" and "a"
        {"a;b=1;", true},          // pairs named "a;b" and "b"
        {"a=1;a=2;", true},        // repeated names are allowed
        {"\xE9=\xFF;", true},      // bytes from 128 up are ordinary in "C"
        {repeat('n', 100) + "=1;", true},
        {"a=" + repeat('v', 100) + ";", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nvp_valid_list(c.list.c_str()), c.valid) << '"' << c.list << '"';
}

TEST(ValidList, MalformedLists) {
    const ValidCase cases[] = {
        {"", false},
        {"a=1", false},            // no `;`
        {";", false},              // a pair of nothing
        {"a=;", false},            // empty value
        {"a;", false},             // no `=`
        {"a=1;;", false},          // pair ";" reaches the end without `=`
        {"a=1;b", false},          // something after the last `;`
        {"a=1;b=2", false},
        {" a=1;", false},          // white space before the first name
        {"a =1;", false},          // ... before `=`
        {"a= 1;", false},          // ... after `=`
        {"a=1 ;", false},          // ... before `;`
        {"a=1; b=2;", false},      // ... between pairs
        {"a b=1;", false},         // ... inside a name
        {"a=1 2;", false},         // ... inside a value
        {"a=1;\n;", false},        // a pair that starts with white space
        {" ;", false},
        {repeat('n', 101) + "=1;", false},
        {"a=" + repeat('v', 101) + ";", false},
        {"a=1;" + repeat('n', 101) + "=1;", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nvp_valid_list(c.list.c_str()), c.valid) << '"' << c.list << '"';
}

TEST(ValidList, EveryWhiteSpaceByteCountsInTheCLocale) {
    for (const char ws : {' ', '\t', '\n', '\v', '\f', '\r'}) {
        EXPECT_TRUE(nvp_valid_list((std::string("a=1;") + ws).c_str())) << int(ws);
        EXPECT_FALSE(nvp_valid_list((std::string("a=1") + ws + ";").c_str())) << int(ws);
    }
}

}  // namespace
