// The pair reader by number: results and the exact buffer contents it leaves,
// also after false, against the plain reading.
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "nvp/pair_scanner.h"
#include "reference/nvp_literal.h"
#include "support/contract_death.h"

namespace {

using strutil::nvp::nvp_get_param;

// Both arrays start out full of '#', so a byte the reader never wrote can be told from one it did.
// At 128 bytes they are far larger than the capacities passed in, which keeps a small overrun
// inside the array where the checks see it.
struct Buffers {
    char name[128];
    char value[128];
    Buffers() {
        std::memset(name, '#', sizeof name);
        std::memset(value, '#', sizeof value);
    }
};

// One call and its outcome. The expected strings hold the written bytes exactly, terminator
// included, so string("a\0", 2) and "a" are different expectations.
struct Case {
    const char *list;
    size_t idx;
    size_t namesize;
    size_t valuesize;
    bool ok;
    std::string name;   // bytes written to the name buffer
    std::string value;  // bytes written to the value buffer
};

TEST(GetParam, CapacitiesAndBufferContents) {
    using std::string;
    // The capacity counts the terminator: "abc" fits in 4 bytes, while "abcd" uses all four,
    // leaves no place for the zero and gives false.
    const Case cases[] = {
        {"abc=1;", 0, 4, 8, true, string("abc\0", 4), string("1\0", 2)},
        {"abcd=1;", 0, 4, 8, false, "abcd", ""},           // no terminator
        {"a=wxy;", 0, 8, 4, true, string("a\0", 2), string("wxy\0", 4)},
        {"a=wxyz;", 0, 8, 4, false, string("a\0", 2), "wxyz"},
        {"a=1;", 0, 8, 0, false, string("a\0", 2), ""},    // value untouched
        {"a=1;", 0, 0, 8, false, "", ""},                  // nothing written
        {"x;a=1;", 0, 8, 8, true, string("x;a\0", 4), string("1\0", 2)},
        {"x;a=1;", 1, 8, 8, true, string("a\0", 2), string("1\0", 2)},
        {"a=1;b=2 ;", 1, 8, 8, false, string("b\0", 2), "2"},  // white space after value
        {"a=1;b", 0, 8, 8, true, string("a\0", 2), string("1\0", 2)},
        {"a=1;b=2", 0, 8, 8, true, string("a\0", 2), string("1\0", 2)},
        {"a=1;;", 1, 8, 8, false, string(";\0", 2), ""},    // no `=`
        {"a=;", 0, 8, 8, false, string("a\0", 2), ""},     // empty value
        {"a=1; b=2;", 1, 8, 8, false, "", ""},             // starts with white space
    };
    for (const auto &c : cases) {
        Buffers b;
        const string label = string(c.list) + " #" + std::to_string(c.idx);
        EXPECT_EQ(nvp_get_param(c.list, c.idx, b.name, c.namesize, b.value, c.valuesize), c.ok)
            << label;
        // Building the string from an explicit length keeps the zero byte in the comparison; a
        // plain C string would stop before it.
        EXPECT_EQ(string(b.name, c.name.size()), c.name) << label;
        // The first byte after the expected ones must still be '#'. When nothing is expected, this
        // is byte 0, so it shows the buffer was left alone.
        EXPECT_EQ(b.name[c.name.size()], '#') << label;
        EXPECT_EQ(string(b.value, c.value.size()), c.value) << label;
        EXPECT_EQ(b.value[c.value.size()], '#') << label;
    }
}

TEST(GetParam, UnclosedValueIsWrittenAndTerminated) {
    Buffers b;
    // The only pair of ";b=2" is named ";b" and runs into the end of the text.
    EXPECT_FALSE(nvp_get_param(";b=2", 0, b.name, 8, b.value, 8));
    // The string comparison can match only if a terminator was written, since '#' follows
    // otherwise.
    EXPECT_STREQ(b.name, ";b");
    EXPECT_STREQ(b.value, "2");
}

TEST(GetParam, AgreesWithThePlainReadingOnGeneratedPairs) {
    constexpr unsigned kSeed = 7;
    std::mt19937 rng(kSeed);
    // The semicolon is listed twice, so it is drawn for 2 of 8 characters. The upper index is
    // sizeof minus 2 to leave out the literal's own terminator.
    const char alphabet[] = "ab=;; \t\xE9";
    for (int i = 0; i < 100000; ++i) {
        std::string s;
        const int len = std::uniform_int_distribution<int>(1, 24)(rng);
        for (int k = 0; k < len; ++k)
            s += alphabet[std::uniform_int_distribution<size_t>(0, sizeof alphabet - 2)(rng)];
        const size_t count = strutil_ref::nvp_paramcount(s.c_str());
        // Without a pair there is no valid index, and count - 1 would wrap around to a huge value.
        if (count == 0) continue;
        const size_t idx = std::uniform_int_distribution<size_t>(0, count - 1)(rng);
        // Capacities of 0 to 6 against texts of up to 24 characters make both zero and too-small
        // buffers common.
        const size_t ns = std::uniform_int_distribution<size_t>(0, 6)(rng);
        const size_t vs = std::uniform_int_distribution<size_t>(0, 6)(rng);
        Buffers got;
        Buffers want;
        const bool expected =
            strutil_ref::nvp_get_param(s.c_str(), idx, want.name, ns, want.value, vs);
        ASSERT_EQ(nvp_get_param(s.c_str(), idx, got.name, ns, got.value, vs), expected)
            << "seed " << kSeed << " case " << i << " \"" << s << "\" #" << idx;
        // All 128 bytes are compared, so partial output after false and bytes past the capacity
        // must match too.
        ASSERT_EQ(std::memcmp(got.name, want.name, sizeof got.name), 0) << s;
        ASSERT_EQ(std::memcmp(got.value, want.value, sizeof got.value), 0) << s;
    }
}

TEST(GetParam, ContractChecks) {
    char name[8];
    char value[8];
    // Everything is null here, yet the message must name paramlist; each later call makes one more
    // argument valid to reach the next check.
    EXPECT_CONTRACT_DEATH(nvp_get_param(nullptr, 0, nullptr, 0, nullptr, 0),
                          "nvp_get_param", "paramlist != ((void *)0)");
    EXPECT_CONTRACT_DEATH(nvp_get_param("a=1;", 0, nullptr, 0, nullptr, 0),
                          "nvp_get_param", "name != ((void *)0)");
    EXPECT_CONTRACT_DEATH(nvp_get_param("a=1;", 0, name, 8, nullptr, 0),
                          "nvp_get_param", "value != ((void *)0)");
    // The list has one pair, so 1 is the smallest index out of range.
    EXPECT_CONTRACT_DEATH(nvp_get_param("a=1;", 1, name, 8, value, 8),
                          "nvp_get_param", "idx < nvp_paramcount(paramlist)");
}

}  // namespace
