/*
 * Checks the lookups on valid lists: which pair a name selects, and exactly which bytes end up in
 * the caller's buffer. One table drives both nvp_find and nvp_tostring; each case fills a fresh
 * buffer with the canary, makes the call and then compares the buffer with the expected prefix. A
 * false result can mean a missing name or a value that does not fit, and the bytes written help to
 * tell these apart. nvp_exists and nvp_equals fill no caller's buffer and have tables of their
 * own.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "strutil/nvp.h"

namespace {

// No value in the table contains this byte, so a changed byte cannot pass for an untouched one.
constexpr char kCanary = '\x5A';

// What a lookup leaves in a canary-filled buffer: `written` is the exact
// prefix of the buffer the call wrote (terminator included when there is
// one); every byte after it must still hold the canary.
struct FindCase {
    const char *list;
    const char *name;
    size_t destsize;
    bool found;
    // A std::string rather than a C string, because the expected bytes may include the terminator.
    std::string written;
};

void expect_buffer(const char *buf, size_t bufsize, const std::string &written,
                   const std::string &label) {
    // Keeps the comparison below from reading past buf. A failure here leaves only this helper,
    // and the calling test goes on with its next case.
    ASSERT_LE(written.size(), bufsize);
    EXPECT_EQ(std::string(buf, written.size()), written) << label;
    for (size_t i = written.size(); i < bufsize; ++i)
        EXPECT_EQ(buf[i], kCanary) << label << " byte " << i << " was written";
}

// The explicit lengths keep the "\0" in the expected bytes, which the constructor from a plain
// literal would drop. With destsize 4, "123" and its terminator fit exactly, while "12345" leaves
// "1234" and gives false.
const FindCase kFindCases[] = {
    {"a=1;b=2;a=3;", "a", 8, true, std::string("1\0", 2)},  // first pair wins
    {"a=1;b=2;", "b", 8, true, std::string("2\0", 2)},
    {"a=1;b=2;", "c", 8, false, ""},      // not found: untouched
    {"a=1;b=2;", "B", 8, false, ""},      // case matters
    {"a=123;b=1;", "a", 4, true, std::string("123\0", 4)},  // exact fit
    {"a=12345;b=1;", "b", 4, true, std::string("1\0", 2)},  // other values don't matter
    {"a=12345;b=1;", "a", 4, false, "1234"},  // truncated, no terminator
    {"a=1;b=2;", "a", 0, false, ""},
    {"a=1;b=2;", "c", 0, false, ""},
    {"=1;", "", 8, true, std::string("1\0", 2)},
    {"x;a=1;", "x;a", 8, true, std::string("1\0", 2)},
    {"x;a=1;", "a", 8, true, std::string("1\0", 2)},
    {"x;a=1;", "x", 8, false, ""},
    {"a=b=c;", "a", 8, true, std::string("b=c\0", 4)},
    {"a=1;  \n", "a", 8, true, std::string("1\0", 2)},
    {"k=vv;", "k", 2, false, "vv"},   // destsize bytes, no terminator
    {"k=v;", "k", 2, true, std::string("v\0", 2)},
};

TEST(Find, Table) {
    for (const auto &c : kFindCases) {
        // Larger than every destsize in the table, which is at most 8, so an overrun has canary
        // bytes to hit.
        char buf[16];
        std::memset(buf, kCanary, sizeof buf);
        const std::string label = std::string(c.list) + " / " + c.name +
                                  " / " + std::to_string(c.destsize);
        EXPECT_EQ(nvp_find(c.list, c.name, buf, c.destsize), c.found) << label;
        expect_buffer(buf, sizeof buf, c.written, label);
    }
}

TEST(ToString, IsFindIntoTheCallersBuffer) {
    for (const auto &c : kFindCases) {
        if (c.destsize == 0) continue;  // a contract violation for nvp_tostring
        char buf[16];
        std::memset(buf, kCanary, sizeof buf);
        const std::string label = std::string(c.list) + " / " + c.name;
        EXPECT_EQ(nvp_tostring(c.list, c.name, buf, c.destsize), c.found) << label;
        expect_buffer(buf, sizeof buf, c.written, label);
    }
}

TEST(Find, LongNamesAndValues) {
    const std::string name100(100, 'n');
    const std::string value100(100, 'v');
    const std::string list = name100 + "=" + value100 + ";";
    char buf[NVP_BUFSIZE];
    // Has to stop the test on failure, since the next line reads buf as a terminated string.
    ASSERT_TRUE(nvp_find(list.c_str(), name100.c_str(), buf, sizeof buf));
    EXPECT_EQ(std::string(buf), value100);
    // A name longer than any name in a valid list is never found.
    EXPECT_FALSE(nvp_exists(list.c_str(), (name100 + "n").c_str()));
    // The value alone fills 100 bytes and leaves no room for the terminator, so the lookup fails
    // although the name is there.
    EXPECT_FALSE(nvp_find(list.c_str(), name100.c_str(), buf, 100));
}

TEST(Exists, Table) {
    struct Case {
        const char *list;
        const char *name;
        bool exists;
    } const cases[] = {
        {"a=1;b=2;", "a", true}, {"a=1;b=2;", "b", true},
        {"a=1;b=2;", "c", false}, {"a=1;b=2;", "", false},
        {"=1;", "", true},       {";=1;", ";", true},
        {"x;a=1;", "x", false},  {"a=1;", "A", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nvp_exists(c.list, c.name), c.exists) << c.list << " / " << c.name;
}

// Every row uses a name that occurs, since a missing one breaks the contract of nvp_equals.
// Numbers get no special treatment: "2" differs from "02" and "2.0".
TEST(Equals, ComparesTheFirstValueByteForByte) {
    struct Case {
        const char *list;
        const char *name;
        const char *value;
        bool equal;
    } const cases[] = {
        {"a=1;b=2;", "b", "2", true},     {"a=1;b=2;", "b", "02", false},
        {"a=1;b=2;", "b", "2.0", false},  {"a=1;b=2;", "b", "2 ", false},
        {"a=x;a=y;", "a", "x", true},     {"a=x;a=y;", "a", "y", false},
        {"a=A;", "a", "a", false},        {"a=b=c;", "a", "b=c", true},
        {"a=1;", "a", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nvp_equals(c.list, c.name, c.value), c.equal)
            << c.list << " / " << c.name << " / " << c.value;
}

}  // namespace
