// In-place edits, checked on the whole buffer: each case gives every byte
// from the start of the text through its old terminator as the edit must
// leave it, and the bytes after the old terminator must keep their canary.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "strutil/edit.h"
#include "support/guarded_page.h"

namespace {

using namespace std::string_literals;

constexpr char kCanary = '\x5A';
constexpr size_t kSlack = 8;

// Printable form of a buffer for failure messages.
std::string shown(const std::string &bytes) {
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += c;
        } else {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

// A text in a canary-filled buffer with room to spare after it.
class Buffer {
public:
    explicit Buffer(const std::string &text)
        : size_(text.size() + 1), bytes_(size_ + kSlack, kCanary) {
        std::memcpy(bytes_.data(), text.c_str(), size_);
    }
    char *data() { return bytes_.data(); }

    // `after` covers the old text and its terminator.
    void expect(const std::string &after, const std::string &label) const {
        ASSERT_EQ(after.size(), size_) << label << ": the case is miswritten";
        EXPECT_EQ(shown(std::string(bytes_.data(), size_)), shown(after)) << label;
        for (size_t i = size_; i < bytes_.size(); ++i)
            EXPECT_EQ(bytes_[i], kCanary) << label << ": byte " << i << " written";
    }

private:
    size_t size_;
    std::vector<char> bytes_;
};

struct EditCase {
    std::string before;
    std::string after;
};

void run_edits(void (*edit)(char *), const char *name,
               const std::vector<EditCase> &cases) {
    for (const auto &c : cases) {
        const std::string label = std::string(name) + "(\"" + shown(c.before) + "\")";
        Buffer buf(c.before);
        edit(buf.data());
        buf.expect(c.after, label);
    }
}

TEST(Strcpy, CopiesTextAndTerminatorOnly) {
    struct Case {
        std::string src;
        size_t destsize;
    };
    const Case cases[] = {
        {"hello", 6},  // exact fit
        {"hello", 7},
        {"hello", 64},
        {"", 1},
        {"", 64},
        {"a\xFF\x80z", 5},
    };
    for (const auto &c : cases) {
        std::vector<char> dest(64 + kSlack, kCanary);
        zq_strcpy(dest.data(), c.destsize, c.src.c_str());
        const std::string label = shown(c.src) + " / " + std::to_string(c.destsize);
        EXPECT_EQ(std::string(dest.data(), c.src.size() + 1), c.src + '\0') << label;
        for (size_t i = c.src.size() + 1; i < dest.size(); ++i)
            EXPECT_EQ(dest[i], kCanary) << label << ": byte " << i << " written";
    }
}

TEST(Strcpy, SourceAtThePageEnd) {
    strutil_test::GuardedPage page;
    const char *src = page.place_array("page end", 9);
    char dest[9];
    zq_strcpy(dest, sizeof dest, src);
    EXPECT_STREQ(dest, "page end");
}

// Trailing white space is overwritten with terminators, one by one.
TEST(Rstrip, Table) {
    run_edits(zq_rstrip, "zq_rstrip",
              {
                  {"ab  ", "ab\0\0\0"s},
                  {"  ab", "  ab\0"s},            // only the end
                  {"a b\t\n", "a b\0\0\0"s},      // inner white space stays
                  {" \t\n\v\f\r", "\0\0\0\0\0\0\0"s},
                  {" ", "\0\0"s},
                  {"", "\0"s},
                  {"x", "x\0"s},
                  {"x \ty", "x \ty\0"s},
                  {"\xA0\x85", "\xA0\x85\0"s},    // not white space in "C"
              });
}

// The kept text moves to the front with its terminator; the bytes after it
// keep what they held.
TEST(Lstrip, Table) {
    run_edits(zq_lstrip, "zq_lstrip",
              {
                  {"  ab", "ab\0b\0"s},
                  {"ab  ", "ab  \0"s},            // only the start
                  {" \t\n", "\0\t\n\0"s},         // all white space: empty
                  {" ", "\0\0"s},
                  {"", "\0"s},
                  {"x", "x\0"s},
                  {"\ta b ", "a b \0\0"s},        // inner and trailing stay
                  {"\v\f\rxyz", "xyz\0yz\0"s},
                  {"\xA0x", "\xA0x\0"s},
              });
}

// Right strip, then left strip: the order shows in the bytes after the
// kept text.
TEST(Strip, Table) {
    run_edits(zq_strip, "zq_strip",
              {
                  {" \ta b\n", "a b\0b\0\0"s},
                  {"  ab  ", "ab\0b\0\0\0"s},
                  {"   ", "\0\0\0\0"s},
                  {"", "\0"s},
                  {"ab", "ab\0"s},
                  {"a", "a\0"s},
                  {" a", "a\0\0"s},
                  {"a ", "a\0\0"s},
                  {"\r\na\r\n", "a\0a\0\0\0"s},
              });
}

TEST(Strip, LongTextsMoveInOneOverlappingBlock) {
    // The kept part overlaps its old place by far: a copy that is not an
    // overlapping move corrupts it (and ASan names it).
    std::string body;
    for (int i = 0; i < 5000; ++i) body += static_cast<char>('a' + i % 26);
    const std::string lead(37, ' ');
    const std::string trail(11, '\t');

    Buffer left(lead + body);
    zq_lstrip(left.data());
    left.expect(body + '\0' + body.substr(body.size() - (lead.size() - 1)) + '\0',
                "zq_lstrip long");

    Buffer both(lead + body + trail);
    zq_strip(both.data());
    both.expect(body + '\0' + body.substr(body.size() - (lead.size() - 1)) +
                    std::string(trail.size() + 1, '\0'),
                "zq_strip long");
}

// Texts ending at the end of a page: nothing after the terminator is read.
TEST(Strip, TextsAtThePageEnd) {
    struct Case {
        const char *text;
        const char *right;
        const char *left;
        const char *both;
    };
    const Case cases[] = {
        {"", "", "", ""},
        {" ", "", "", ""},
        {"ab", "ab", "ab", "ab"},
        {"  ab  ", "  ab", "ab  ", "ab"},
        {" \t\n", "", "", ""},
    };
    strutil_test::GuardedPage page;
    for (const auto &c : cases) {
        const size_t size = std::strlen(c.text) + 1;
        char *s = page.place_array(c.text, size);
        zq_rstrip(s);
        EXPECT_STREQ(s, c.right) << shown(c.text);
        s = page.place_array(c.text, size);
        zq_lstrip(s);
        EXPECT_STREQ(s, c.left) << shown(c.text);
        s = page.place_array(c.text, size);
        zq_strip(s);
        EXPECT_STREQ(s, c.both) << shown(c.text);
    }
}

// Two pages, the first inaccessible: a text placed at the start of the
// second one faults on any read before its first byte.
class GuardBefore {
public:
    GuardBefore() : page_(static_cast<size_t>(sysconf(_SC_PAGESIZE))) {
        void *p = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) std::abort();
        base_ = static_cast<char *>(p);
        if (mprotect(base_, page_, PROT_NONE) != 0) std::abort();
    }
    ~GuardBefore() { munmap(base_, 2 * page_); }
    GuardBefore(const GuardBefore &) = delete;
    GuardBefore &operator=(const GuardBefore &) = delete;

    char *place(const char *text) {
        std::memcpy(base_ + page_, text, std::strlen(text) + 1);
        return base_ + page_;
    }

private:
    size_t page_;
    char *base_;
};

TEST(Strip, NothingBeforeTheTextIsRead) {
    GuardBefore guard;
    for (const char *t : {"", " ", "\t\n", "a", " a "}) {
        zq_rstrip(guard.place(t));
        zq_lstrip(guard.place(t));
        zq_strip(guard.place(t));
        char *s = guard.place(t);
        zq_strleft(s, 0);
        zq_strleft(s, 1);
    }
    char *s = guard.place(" \t");
    zq_rstrip(s);
    EXPECT_STREQ(s, "");
}

TEST(Strleft, Table) {
    struct Case {
        std::string before;
        size_t n;
        std::string after;
    };
    const Case cases[] = {
        {"abcdef", 2, "cdef\0f\0"s},
        {"abcdef", 0, "abcdef\0"s},
        {"abcdef", 1, "bcdef\0\0"s},
        {"abcdef", 5, "f\0cdef\0"s},
        {"abcdef", 6, "\0bcdef\0"s},    // n at least the length: only s[0]
        {"abcdef", 7, "\0bcdef\0"s},
        {"abcdef", 100, "\0bcdef\0"s},
        {"abcdef", SIZE_MAX, "\0bcdef\0"s},
        {"", 0, "\0"s},
        {"", 1, "\0"s},
        {"  x", 1, " x\0\0"s},          // no stripping
    };
    for (const auto &c : cases) {
        const std::string label =
            "zq_strleft(\"" + shown(c.before) + "\", " + std::to_string(c.n) + ")";
        Buffer buf(c.before);
        EXPECT_EQ(zq_strleft(buf.data(), c.n), buf.data()) << label;
        buf.expect(c.after, label);
    }
}

TEST(Strleft, LongText) {
    std::string text;
    for (int i = 0; i < 4096; ++i) text += static_cast<char>('0' + i % 10);
    Buffer buf(text);
    EXPECT_EQ(zq_strleft(buf.data(), 3), buf.data());
    buf.expect(text.substr(3) + '\0' + text.substr(text.size() - 2) + '\0',
               "zq_strleft long");
}

// Prefix removal: with and without regard to case, on the whole buffer.
TEST(RemovePrefix, Table) {
    struct Case {
        std::string s;
        std::string prefix;
        std::string exact;    // buffer after zq_remove_prefix
        std::string nocase;   // buffer after zq_remove_prefix_nocase
    };
    const Case cases[] = {
        {"tmp_file", "tmp_", "file\0ile\0"s, "file\0ile\0"s},
        {"tmp_file", "TMP_", "tmp_file\0"s, "file\0ile\0"s},
        {"TMP_FILE", "tmp_", "TMP_FILE\0"s, "FILE\0ILE\0"s},
        {"Tmp_file", "tMP_", "Tmp_file\0"s, "file\0ile\0"s},
        {"tmp_file", "", "tmp_file\0"s, "tmp_file\0"s},
        {"tmp_", "tmp_", "\0mp_\0"s, "\0mp_\0"s},           // becomes empty
        {"TMP_", "tmp_", "TMP_\0"s, "\0MP_\0"s},
        {"tm", "tmp_", "tm\0"s, "tm\0"s},                   // shorter text
        {"tmp", "tmp_", "tmp\0"s, "tmp\0"s},
        {"tmp_file", "tmp_file_", "tmp_file\0"s, "tmp_file\0"s},
        {"tmq_file", "tmp_", "tmq_file\0"s, "tmq_file\0"s},
        {"", "", "\0"s, "\0"s},
        {"", "a", "\0"s, "\0"s},
        {"ab", "b", "ab\0"s, "ab\0"s},                      // only at the front
        {"  ab", "ab", "  ab\0"s, "  ab\0"s},               // no stripping
        {"a_b", "A_", "a_b\0"s, "b\0b\0"s},
        {"\xC4x", "\xE4", "\xC4x\0"s, "\xC4x\0"s},          // "C" folds ASCII only
        {"\xFFx", "\xFF", "x\0\0"s, "x\0\0"s},
        {"@x", "`", "@x\0"s, "@x\0"s},                      // not letters
        {"[x", "{", "[x\0"s, "[x\0"s},
    };
    for (const auto &c : cases) {
        const std::string args = "(\"" + shown(c.s) + "\", \"" + shown(c.prefix) + "\")";
        Buffer exact(c.s);
        EXPECT_EQ(zq_remove_prefix(exact.data(), c.prefix.c_str()), exact.data());
        exact.expect(c.exact, "zq_remove_prefix" + args);
        Buffer nocase(c.s);
        EXPECT_EQ(zq_remove_prefix_nocase(nocase.data(), c.prefix.c_str()),
                  nocase.data());
        nocase.expect(c.nocase, "zq_remove_prefix_nocase" + args);
    }
}

TEST(StartsWith, Table) {
    struct Case {
        const char *s;
        const char *prefix;
        bool expected;
    };
    const Case cases[] = {
        {"abc", "ab", true},
        {"abc", "abc", true},
        {"abc", "a", true},
        {"ab", "abc", false},
        {"Abc", "ab", false},
        {"abc", "Ab", false},
        {"abc", "", true},
        {"", "", true},
        {"", "a", false},
        {"abd", "abc", false},
        {"xabc", "abc", false},
        {"\xFF\x80", "\xFF", true},
        {"a\xFF", "a\x7F", false},
        {" abc", "abc", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zq_starts_with(c.s, c.prefix), c.expected)
            << "zq_starts_with(\"" << shown(c.s) << "\", \"" << shown(c.prefix) << "\")";
}

// Either text at the end of a page: the walk stops at the first difference
// or at the terminator of the prefix and reads nothing after either text.
TEST(StartsWith, TextsAtThePageEnd) {
    strutil_test::GuardedPage text_page, prefix_page;
    struct Case {
        const char *s;
        const char *prefix;
        bool expected;
    };
    const Case cases[] = {
        {"ab", "abc", false}, {"abc", "ab", true}, {"", "abc", false},
        {"abc", "", true},    {"abc", "abc", true}, {"abc", "abd", false},
    };
    for (const auto &c : cases) {
        const char *s = text_page.place_array(c.s, std::strlen(c.s) + 1);
        const char *prefix = prefix_page.place_array(c.prefix, std::strlen(c.prefix) + 1);
        EXPECT_EQ(zq_starts_with(s, prefix), c.expected) << c.s << " / " << c.prefix;
    }
}

TEST(RemovePrefix, TextsAtThePageEnd) {
    strutil_test::GuardedPage text_page, prefix_page;
    const char *prefix = prefix_page.place_array("tmp_", 5);
    char *s = text_page.place_array("tm", 3);
    EXPECT_STREQ(zq_remove_prefix(s, prefix), "tm");
    EXPECT_STREQ(zq_remove_prefix_nocase(s, prefix), "tm");
    s = text_page.place_array("TMP_", 5);
    EXPECT_STREQ(zq_remove_prefix(s, prefix), "TMP_");
    EXPECT_STREQ(zq_remove_prefix_nocase(s, prefix), "");
}

}  // namespace
