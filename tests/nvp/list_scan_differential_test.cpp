// The one-pass list core against the plain readings (reference/nvp_literal.h
// and nvp_one_pass.h), through every exported list function: validity, the
// bytes nvp_find leaves in a canary-filled buffer at every capacity, the
// comparisons of nvp_equals, and the typed accessors' results and errno
// against the number functions on the value the plain reading finds. Lists
// are generated around the places a word-at-a-time scan can go wrong: every
// length and start alignment, delimiters at word edges, names and values
// of 99 to 102 bytes, every byte value, white space in every position,
// bytes outside printable ASCII (which the scan hands to isspace()), and
// any bytes around the list in the words it shares. Each list ends at a
// guarded page, so reading past the word of its terminator faults. Runs
// on the build's word width: 64-bit on the host, 32-bit in the ARM builds.
#include <errno.h>
#include <locale.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reference/nvp_literal.h"
#include "reference/nvp_one_pass.h"
#include "strutil/number.h"
#include "strutil/nvp.h"
#include "support/guarded_page.h"

namespace {

constexpr char kCanary = '\x5A';

class ListMaker {
public:
    explicit ListMaker(unsigned seed) : rng_(seed) {}

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // A list of well-formed records, then (often) a few defects.
    std::string list() {
        std::string s;
        const int records = pick(0, 12);
        for (int i = 0; i < records; ++i) s += part(true) + "=" + part(false) + ";";
        if (pick(0, 2) == 0)
            for (int m = pick(1, 3); m > 0; --m) mutate(s);
        if (pick(0, 5) == 0) s += pick(0, 1) ? " " : "\t\r\n";
        return s;
    }

    // A name to look up: one of the list's own or a near miss.
    std::string name(const std::vector<std::string> &names) {
        if (!names.empty() && pick(0, 3) != 0) {
            std::string n = names[static_cast<size_t>(pick(0, static_cast<int>(names.size()) - 1))];
            if (pick(0, 7) == 0 && !n.empty()) n.pop_back();
            return n;
        }
        return part(true);
    }

private:
    // A name (no `=`) or a value (no `;`), mostly short, sometimes at the
    // length limit or just over it, in an alphabet dense in delimiters.
    std::string part(bool is_name) {
        static const char alphabet[] = "ab9;=<:>+-.xyz";
        size_t len;
        switch (pick(0, 9)) {
        case 0: len = static_cast<size_t>(pick(99, 102)); break;
        case 1: len = static_cast<size_t>(pick(0, 24)); break;
        default: len = static_cast<size_t>(pick(0, 6)); break;
        }
        std::string p;
        for (size_t i = 0; i < len; ++i) {
            char c = alphabet[pick(0, sizeof alphabet - 2)];
            if (pick(0, 40) == 0) c = static_cast<char>(pick(0x80, 0xFF));
            if (is_name && c == '=') c = ';';
            if (!is_name && c == ';') c = '=';
            p += c;
        }
        if (!is_name && p.empty()) p = "1";
        return p;
    }

    void mutate(std::string &s) {
        static const char *const bits[] = {" ", "\t", "\n", "\v", "\f", "\r", "=", ";",
                                           ";;", "<", "\x7F", "\x01", "\xA0", "\x85", "v"};
        const size_t at = static_cast<size_t>(pick(0, static_cast<int>(s.size())));
        if (pick(0, 3) == 0) {
            if (at < s.size()) s.erase(at, 1);
        } else {
            s.insert(at, bits[pick(0, sizeof bits / sizeof bits[0] - 1)]);
        }
    }

    std::mt19937 rng_;
};

// The names of a valid list's pairs, in order, by the plain reading.
std::vector<std::string> pair_names(const char *list) {
    std::vector<std::string> names;
    char name[NVP_BUFSIZE];
    char value[NVP_BUFSIZE];
    const size_t count = strutil_ref::nvp_paramcount(list);
    for (size_t i = 0; i < count; ++i)
        if (strutil_ref::nvp_get_param(list, i, name, sizeof name, value, sizeof value))
            names.push_back(name);
    return names;
}

// One typed accessor against zq_isT and zq_toT on the found value: the
// verdict, the value's bits and errno, each call starting from the same
// errno.
template <typename T>
void expect_typed(const char *list, const char *name, const char *value,
                  bool (*is)(const char *, const char *) noexcept,
                  T (*to)(const char *, const char *) noexcept, int (*zq_is)(const char *) noexcept,
                  T (*zq_to)(const char *) noexcept, const std::string &label) {
    errno = 12345;
    const bool want_is = value != nullptr && zq_is(value) != 0;
    const int want_is_errno = errno;
    errno = 12345;
    ASSERT_EQ(is(list, name), want_is) << label;
    ASSERT_EQ(errno, want_is_errno) << label;
    if (!want_is) return;
    errno = 12345;
    (void)zq_is(value);
    const T want = zq_to(value);
    const int want_to_errno = errno;
    errno = 12345;
    (void)zq_is(value);
    errno = 12345;
    const T got = to(list, name);
    ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << label;
    ASSERT_EQ(errno, want_to_errno) << label;
}

// Every list function on one list and one name, against the plain readings.
// Returns through `valid` the verdict of the plain reading.
void check_placed(const char *list, ListMaker &maker, const std::string &label,
                  bool *valid_out = nullptr) {
    const bool valid = strutil_ref::nvp_valid_list(list);
    if (valid_out != nullptr) *valid_out = valid;
    ASSERT_EQ(nvp_valid_list(list), valid) << label;
    ASSERT_EQ(strutil_ref::one_pass::nvp_valid_list(list), valid) << label;
    if (!valid) return;

    const std::vector<std::string> names = pair_names(list);
    for (int k = 0; k < 3; ++k) {
        const std::string wanted = maker.name(names);
        const std::string where = label + " name \"" + wanted + "\"";
        char want[NVP_BUFSIZE + 2];
        char got[NVP_BUFSIZE + 2];
        const bool found = strutil_ref::nvp_find(list, wanted.c_str(), want, NVP_BUFSIZE);
        ASSERT_EQ(nvp_exists(list, wanted.c_str()), found) << where;

        const size_t destsize = static_cast<size_t>(maker.pick(0, NVP_BUFSIZE + 1));
        std::memset(want, kCanary, sizeof want);
        std::memset(got, kCanary, sizeof got);
        const bool fits = strutil_ref::nvp_find(list, wanted.c_str(), want, destsize);
        ASSERT_EQ(nvp_find(list, wanted.c_str(), got, destsize), fits) << where << " " << destsize;
        ASSERT_EQ(std::memcmp(got, want, sizeof got), 0) << where << " " << destsize;
        if (destsize > 0) {
            std::memset(got, kCanary, sizeof got);
            ASSERT_EQ(nvp_tostring(list, wanted.c_str(), got, destsize), fits) << where;
            ASSERT_EQ(std::memcmp(got, want, sizeof got), 0) << where;
        }
        if (!found) {
            expect_typed<int>(list, wanted.c_str(), nullptr, nvp_isint, nvp_toint, zq_isint,
                              zq_toint, where);
            continue;
        }

        char value[NVP_BUFSIZE];
        strutil_ref::nvp_find(list, wanted.c_str(), value, sizeof value);
        ASSERT_TRUE(nvp_equals(list, wanted.c_str(), value)) << where;
        std::string other = value;
        other += "x";
        ASSERT_FALSE(nvp_equals(list, wanted.c_str(), other.c_str())) << where;
        other.resize(other.size() - 2);
        ASSERT_EQ(nvp_equals(list, wanted.c_str(), other.c_str()), other == value) << where;

        expect_typed<int>(list, wanted.c_str(), value, nvp_isint, nvp_toint, zq_isint, zq_toint,
                          where);
        expect_typed<unsigned int>(list, wanted.c_str(), value, nvp_isuint, nvp_touint,
                                   zq_isuint, zq_touint, where);
        expect_typed<long>(list, wanted.c_str(), value, nvp_islong, nvp_tolong, zq_islong,
                           zq_tolong, where);
        expect_typed<unsigned long>(list, wanted.c_str(), value, nvp_isulong, nvp_toulong,
                                    zq_isulong, zq_toulong, where);
        expect_typed<double>(list, wanted.c_str(), value, nvp_isdouble, nvp_todouble,
                             zq_isdouble, zq_todouble, where);
    }
}

void check_list(strutil_test::GuardedPage &page, const std::string &text, ListMaker &maker,
                const std::string &label, bool *valid_out = nullptr) {
    check_placed(static_cast<const char *>(page.place(text.c_str(), text.size() + 1)), maker,
                 label, valid_out);
}

constexpr unsigned kSeed = 20270105;

TEST(ListScanDifferential, GeneratedListsAgreeWithThePlainReadings) {
    strutil_test::GuardedPage page;
    ListMaker maker(kSeed);
    int valid_lists = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string text = maker.list();
        bool valid = false;
        check_list(page, text, maker,
                   "seed " + std::to_string(kSeed) + " case " + std::to_string(i) + " \"" + text +
                       "\"",
                   &valid);
        if (HasFatalFailure()) return;
        valid_lists += valid;
    }
    // Both verdicts must be common for the comparison to mean much.
    EXPECT_GT(valid_lists, 4000);
    EXPECT_LT(valid_lists, 16000);
}

// Records of every length, so that each delimiter falls at every place of a
// word, and the list at every alignment.
TEST(ListScanDifferential, EveryLengthAndAlignment) {
    strutil_test::GuardedPage page;
    ListMaker maker(kSeed + 1);
    for (size_t name_len = 0; name_len <= 18; ++name_len)
        for (size_t value_len = 1; value_len <= 18; ++value_len)
            for (const char *tail : {"", " ", "a", "k=v;"}) {
                const std::string text = std::string(name_len, 'n') + "=" +
                                         std::string(value_len, 'v') + ";" + tail;
                check_list(page, text, maker, "\"" + text + "\"");
                check_list(page, text + text, maker, "twice \"" + text + "\"");
                if (HasFatalFailure()) return;
            }
}

// Every byte value in every part of a small list: as a name byte, a value
// byte, before the list, around `=` and `;`, and after the last `;`.
TEST(ListScanDifferential, EveryByteInEveryPlace) {
    strutil_test::GuardedPage page;
    ListMaker maker(kSeed + 2);
    for (int b = 1; b < 256; ++b) {
        const std::string c(1, static_cast<char>(b));
        for (const std::string &text :
             {"ab" + c + "=12;", "a=1" + c + "2;", c + "a=1;", "a" + c + "=1;", "a=" + c + "1;",
              "a=1" + c + ";", "a=1;" + c, "a=1;" + c + "b=2;", "a=1;b=2;" + c + c,
              "name=value;" + c + "x=y;"}) {
            check_list(page, text, maker, "byte " + std::to_string(b) + " \"" + text + "\"");
            if (HasFatalFailure()) return;
        }
    }
}

// The scan reads whole aligned words, so the bytes that share a word with
// the list's first byte or with its terminator are read too: whatever they
// hold, delimiters, white space or another terminator, changes nothing. A
// list in a heap block of its exact size has no such bytes: valgrind and
// AddressSanitizer must accept the words that reach past the block.
TEST(ListScanDifferential, BytesAroundTheListChangeNothing) {
    ListMaker maker(kSeed + 4);
    for (const char *text : {"", ";", "a=1;", "ab=12;", "abc=123;", "a=1;bc=23;x=4;"}) {
        const size_t size = std::strlen(text) + 1;
        const std::unique_ptr<char[]> exact(new char[size]);
        std::memcpy(exact.get(), text, size);
        check_placed(exact.get(), maker, std::string("heap \"") + text + "\"");
        if (HasFatalFailure()) return;
    }
    for (const char fill : {'=', ';', ' ', '\0', '\t', 'a', '\x80'})
        for (const char *text : {"", " ", ";", "=", "a=1;", "a=1; ", " a=1;", "ab=12;x", "ab=12",
                                 "a=1;bc=23;", "name=value;id=4;\n"})
            for (size_t lead = 0; lead < 16; ++lead) {
                alignas(16) char buf[64];
                std::memset(buf, fill, sizeof buf);
                std::memcpy(buf + lead, text, std::strlen(text) + 1);
                check_placed(buf + lead, maker,
                             "fill " + std::to_string(static_cast<unsigned char>(fill)) +
                                 " lead " + std::to_string(lead) + " \"" + text + "\"");
                if (HasFatalFailure()) return;
            }
}

// The scan takes the bytes 0x21 to 0x7E for graph characters and asks
// isspace() only about the others; that holds in every locale at hand, and
// the generated lists agree with the plain readings in each.
TEST(ListScanDifferential, EveryLocaleAtHand) {
    const std::string saved = setlocale(LC_ALL, nullptr);
    int tried = 0;
    for (const char *name : {"C", "POSIX", "C.UTF-8", "de_DE.UTF-8", "de_DE.ISO-8859-1",
                             "de_DE", "en_US.UTF-8", "fr_FR.UTF-8"}) {
        if (setlocale(LC_ALL, name) == nullptr) continue;
        ++tried;
        for (int b = 0x21; b <= 0x7E; ++b)
            EXPECT_EQ(std::isspace(b), 0) << name << " classifies " << b << " as white space";
        strutil_test::GuardedPage page;
        ListMaker maker(kSeed + 3);
        for (int i = 0; i < 3000; ++i) {
            const std::string text = maker.list();
            check_list(page, text, maker, std::string(name) + " case " + std::to_string(i));
            if (HasFatalFailure()) break;
        }
        if (HasFatalFailure()) break;
    }
    setlocale(LC_ALL, saved.c_str());
    EXPECT_GE(tried, 2);
}

}  // namespace
