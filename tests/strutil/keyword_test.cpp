// Keyword-table lookup, exact and without regard to case. Tables and tokens
// are also placed at the end of a page before an inaccessible one, so a
// keyword read past its terminator or past index n, or a token read past n,
// faults.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "strutil/edit.h"
#include "support/guarded_page.h"

namespace {

struct LookupCase {
    std::string key;  // the token is its first n bytes
    size_t n;
    int exact;        // zq_lookup
    int nocase;       // zq_caselookup
};

const char *const kCommands[] = {"get", "set", "reset", nullptr};

const LookupCase kCommandCases[] = {
    {"get", 3, 0, 0},
    {"set", 3, 1, 1},
    {"reset", 5, 2, 2},
    {"se", 2, -1, -1},          // no keyword is two characters long
    {"sets", 4, -1, -1},        // none is four
    {"set name", 3, 1, 1},      // only the first three bytes are the token
    {"reset", 3, -1, -1},       // "res"
    {"resetting", 5, 2, 2},
    {"SET", 3, -1, 1},
    {"ReSeT", 5, -1, 2},
    {"gEt ", 3, -1, 0},
    {"g", 1, -1, -1},
    {"x", 1, -1, -1},
    {"got", 3, -1, -1},
    {"gets", 3, 0, 0},
    {"rese", 4, -1, -1},
    {"resett", 6, -1, -1},      // longer than every keyword
};

// The same table with every keyword, the pointer array and every token
// ending at the end of its own page.
class GuardedTable {
public:
    explicit GuardedTable(const std::vector<std::string> &words)
        : pages_(words.size()) {
        std::vector<const char *> pointers;
        for (size_t i = 0; i < words.size(); ++i)
            pointers.push_back(pages_[i].place_array(words[i].c_str(), words[i].size() + 1));
        pointers.push_back(nullptr);
        table_ = table_page_.place_array(pointers.data(), pointers.size());
    }
    const char *const *table() const { return table_; }

    // The token's n bytes with nothing after them.
    const char *token(const std::string &key, size_t n) {
        return key_page_.place_array(key.data(), n);
    }

private:
    std::vector<strutil_test::GuardedPage> pages_;
    strutil_test::GuardedPage table_page_;
    strutil_test::GuardedPage key_page_;
    const char *const *table_;
};

TEST(Lookup, CommandTable) {
    for (const auto &c : kCommandCases) {
        EXPECT_EQ(zq_lookup(kCommands, c.key.c_str(), c.n), c.exact) << c.key << " / " << c.n;
        EXPECT_EQ(zq_caselookup(kCommands, c.key.c_str(), c.n), c.nocase) << c.key << " / " << c.n;
    }
}

TEST(Lookup, CommandTableAtPageEnds) {
    GuardedTable guarded({"get", "set", "reset"});
    for (const auto &c : kCommandCases) {
        const char *token = guarded.token(c.key, c.n);
        EXPECT_EQ(zq_lookup(guarded.table(), token, c.n), c.exact) << c.key << " / " << c.n;
        token = guarded.token(c.key, c.n);
        EXPECT_EQ(zq_caselookup(guarded.table(), token, c.n), c.nocase) << c.key << " / " << c.n;
    }
}

TEST(Lookup, FirstMatchWins) {
    const char *const cased[] = {"set", "SET", nullptr};
    EXPECT_EQ(zq_lookup(cased, "SET", 3), 1);
    EXPECT_EQ(zq_caselookup(cased, "SET", 3), 0);
    EXPECT_EQ(zq_caselookup(cased, "Set", 3), 0);
    EXPECT_EQ(zq_lookup(cased, "set", 3), 0);

    const char *const twice[] = {"a", "b", "a", "b", nullptr};
    EXPECT_EQ(zq_lookup(twice, "b", 1), 1);
    EXPECT_EQ(zq_caselookup(twice, "B", 1), 1);
}

TEST(Lookup, EmptyTableAndEmptyKeyword) {
    const char *const empty[] = {nullptr};
    for (const char *key : {"a", "get", ""}) {
        const size_t n = std::strlen(key) + 1;  // "" as a one-byte token
        EXPECT_EQ(zq_lookup(empty, key, n), -1) << key;
        EXPECT_EQ(zq_caselookup(empty, key, n), -1) << key;
    }
    // The empty keyword is zero characters long; no token is.
    const char *const with_empty[] = {"", "a", nullptr};
    EXPECT_EQ(zq_lookup(with_empty, "a", 1), 1);
    EXPECT_EQ(zq_caselookup(with_empty, "A", 1), 1);
    EXPECT_EQ(zq_lookup(with_empty, "b", 1), -1);
}

TEST(Lookup, EntriesAfterTheNullPointerAreNotKeywords) {
    const char *const table[] = {"a", nullptr, "b", nullptr};
    EXPECT_EQ(zq_lookup(table, "b", 1), -1);
    EXPECT_EQ(zq_caselookup(table, "b", 1), -1);
}

TEST(Lookup, BytesAreComparedByValue) {
    const char *const table[] = {"\x7F", "\x80", "\xFF", "\xC4", nullptr};
    EXPECT_EQ(zq_lookup(table, "\xFF", 1), 2);
    EXPECT_EQ(zq_caselookup(table, "\xFF", 1), 2);
    EXPECT_EQ(zq_lookup(table, "\x80", 1), 1);
    EXPECT_EQ(zq_lookup(table, "\xE4", 1), -1);
    EXPECT_EQ(zq_caselookup(table, "\xE4", 1), -1);  // "C" folds ASCII only
    // Letters fold, neighbours of letters do not.
    const char *const punct[] = {"@", "[", "`", "{", nullptr};
    EXPECT_EQ(zq_caselookup(punct, "`", 1), 2);
    EXPECT_EQ(zq_caselookup(punct, "{", 1), 3);
    EXPECT_EQ(zq_caselookup(punct, "A", 1), -1);
}

// A token whose n bytes hold a NUL is outside the contract; it matches no
// keyword, not even the one equal to its text up to the NUL, and no
// keyword is read past its terminator on the way.
TEST(Lookup, TokenHoldingANulMatchesNothing) {
    GuardedTable guarded({"se", "s", "", "set"});
    const struct {
        std::string key;
        size_t n;
    } cases[] = {
        {std::string("se\0", 3), 3},
        {std::string("s\0t", 3), 3},
        {std::string("\0", 1), 1},
        {std::string("\0\0", 2), 2},
        {std::string("set\0", 4), 4},
    };
    for (const auto &c : cases) {
        const char *token = guarded.token(c.key, c.n);
        EXPECT_EQ(zq_lookup(guarded.table(), token, c.n), -1) << c.n;
        EXPECT_EQ(zq_caselookup(guarded.table(), token, c.n), -1) << c.n;
    }
}

TEST(Lookup, LongKeywordsAndTables) {
    const std::string word(3000, 'k');
    std::string upper(3000, 'K');
    std::vector<std::string> words;
    for (int i = 0; i < 300; ++i) {
        std::string w = "w";
        w += std::to_string(i);  // not "w" + ...: a false -Wrestrict in g++ 12
        words.push_back(w);
    }
    words.push_back(word);
    GuardedTable guarded(words);
    EXPECT_EQ(zq_lookup(guarded.table(), guarded.token(word, 3000), 3000), 300);
    EXPECT_EQ(zq_lookup(guarded.table(), guarded.token(word, 2999), 2999), -1);
    EXPECT_EQ(zq_lookup(guarded.table(), guarded.token(upper, 3000), 3000), -1);
    EXPECT_EQ(zq_caselookup(guarded.table(), guarded.token(upper, 3000), 3000), 300);
    upper[2999] = 'x';
    EXPECT_EQ(zq_caselookup(guarded.table(), guarded.token(upper, 3000), 3000), -1);
    EXPECT_EQ(zq_lookup(guarded.table(), guarded.token("w299", 4), 4), 299);
    EXPECT_EQ(zq_caselookup(guarded.table(), guarded.token("W7", 2), 2), 7);
}

// Plain reading of a match: exactly n characters long and equal to the
// token as strncmp / strncasecmp compare.
int reference_lookup(const std::vector<std::string> &words, const std::string &key,
                     bool nocase) {
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].size() != key.size()) continue;
        const int d = nocase ? strncasecmp(words[i].c_str(), key.c_str(), key.size())
                             : std::strncmp(words[i].c_str(), key.c_str(), key.size());
        if (d == 0) return static_cast<int>(i);
    }
    return -1;
}

TEST(Lookup, AgreesWithThePlainReadingOnGeneratedTables) {
    const unsigned seed = 20261222;
    std::mt19937 gen(seed);
    // Few letters, so that matches, near misses and case variants are common.
    const std::string alphabet = "aAbBzZ@`\xC4\xE4\xFF";
    auto pick = [&](size_t max_len, size_t min_len) {
        std::string s(std::uniform_int_distribution<size_t>(min_len, max_len)(gen), ' ');
        for (char &c : s)
            c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(gen)];
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> words(std::uniform_int_distribution<int>(0, 6)(gen));
        for (auto &w : words) w = pick(3, 0);
        std::vector<const char *> table;
        for (const auto &w : words) table.push_back(w.c_str());
        table.push_back(nullptr);
        const std::string key = pick(3, 1);
        // The token followed by more bytes, which must not count.
        const std::string text = key + pick(2, 0);
        ASSERT_EQ(zq_lookup(table.data(), text.c_str(), key.size()),
                  reference_lookup(words, key, false))
            << "seed " << seed << ", round " << round;
        ASSERT_EQ(zq_caselookup(table.data(), text.c_str(), key.size()),
                  reference_lookup(words, key, true))
            << "seed " << seed << ", round " << round;
    }
}

}  // namespace
