// White space and case come from the current locale, every byte taken by its
// unsigned value: all 256 bytes through the strips, and all pairs of bytes
// through the comparisons without regard to case, in "C" and in every other
// listed locale that this system has.
#include <clocale>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

#include <gtest/gtest.h>

#include "strutil/edit.h"

namespace {

const char *const kLocales[] = {"C",           "C.UTF-8",          "de_DE.UTF-8",
                                "de_DE.ISO-8859-1", "en_US.ISO-8859-1", "tr_TR.UTF-8",
                                "tr_TR.ISO-8859-9"};

// Switches the whole process to a locale for one scope; "C" afterwards.
class LocaleScope {
public:
    explicit LocaleScope(const char *name)
        : ok_(std::setlocale(LC_ALL, name) != nullptr) {}
    ~LocaleScope() { std::setlocale(LC_ALL, "C"); }
    LocaleScope(const LocaleScope &) = delete;
    LocaleScope &operator=(const LocaleScope &) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// In "C" exactly these six bytes are white space, and none from 128 up.
bool c_space(unsigned b) { return b != 0 && std::strchr(" \t\n\v\f\r", static_cast<int>(b)); }

std::string hex(unsigned b) {
    static const char digits[] = "0123456789abcdef";
    return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

// Byte b at both ends of "x", through each strip.
void check_strips(unsigned b, bool space, const std::string &where) {
    const char c = static_cast<char>(b);
    const char text[] = {c, 'x', c, '\0'};
    const std::string kept_right = space ? std::string(text, 2) : std::string(text);
    const std::string kept_left = space ? std::string(text + 1) : std::string(text);
    const std::string kept_both = space ? std::string("x") : std::string(text);

    char s[sizeof text];
    std::memcpy(s, text, sizeof text);
    zq_rstrip(s);
    EXPECT_EQ(std::string(s), kept_right) << where << " zq_rstrip byte " << hex(b);
    std::memcpy(s, text, sizeof text);
    zq_lstrip(s);
    EXPECT_EQ(std::string(s), kept_left) << where << " zq_lstrip byte " << hex(b);
    std::memcpy(s, text, sizeof text);
    zq_strip(s);
    EXPECT_EQ(std::string(s), kept_both) << where << " zq_strip byte " << hex(b);
}

TEST(Locale, EveryByteThroughTheStripsInC) {
    LocaleScope scope("C");
    ASSERT_TRUE(scope.ok());
    for (unsigned b = 1; b < 256; ++b) check_strips(b, c_space(b), "C");
}

TEST(Locale, EveryByteThroughTheStripsAsIsspace) {
    for (const char *name : kLocales) {
        LocaleScope scope(name);
        if (!scope.ok()) continue;
        for (unsigned b = 1; b < 256; ++b)
            check_strips(b, std::isspace(static_cast<int>(b)) != 0, name);
    }
}

// Every pair of non-NUL bytes: a one-byte keyword against a one-byte token,
// and a one-byte prefix against a two-byte text, compared to strncasecmp.
TEST(Locale, EveryBytePairComparesAsStrncasecmp) {
    for (const char *name : kLocales) {
        LocaleScope scope(name);
        if (!scope.ok()) continue;
        for (unsigned a = 1; a < 256; ++a) {
            const char word[] = {static_cast<char>(a), '\0'};
            const char *const table[] = {word, nullptr};
            for (unsigned b = 1; b < 256; ++b) {
                const char token[] = {static_cast<char>(b), '\0'};
                const bool same = strncasecmp(word, token, 1) == 0;
                ASSERT_EQ(zq_caselookup(table, token, 1), same ? 0 : -1)
                    << name << " keyword " << hex(a) << " token " << hex(b);
                ASSERT_EQ(zq_lookup(table, token, 1), a == b ? 0 : -1)
                    << name << " keyword " << hex(a) << " token " << hex(b);

                const char text[] = {static_cast<char>(b), 'x', '\0'};
                const std::string kept(text);
                char s[sizeof text];
                std::memcpy(s, text, sizeof text);
                zq_remove_prefix_nocase(s, word);
                ASSERT_EQ(std::string(s), same ? "x" : kept)
                    << name << " prefix " << hex(a) << " text " << hex(b);
                std::memcpy(s, text, sizeof text);
                zq_remove_prefix(s, word);
                ASSERT_EQ(std::string(s), a == b ? "x" : kept)
                    << name << " prefix " << hex(a) << " text " << hex(b);
                ASSERT_EQ(zq_starts_with(text, word), a == b)
                    << name << " prefix " << hex(a) << " text " << hex(b);
            }
        }
    }
}

}  // namespace
