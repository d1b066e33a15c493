// The one-pass scanner against the plain walk-from-start reading, on
// generated lists that mix well-formed pairs with every kind of defect. The
// plain one-pass reading that the benchmarks measure against is held to the
// same answers.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reference/nvp_literal.h"
#include "reference/nvp_one_pass.h"
#include "strutil/nvp.h"

namespace {

// Builds well-formed pairs first and damages them afterwards, so many lists are only a byte or so
// away from valid. Every draw advances the one engine, so a failing case is reached again only by
// replaying all the draws before it from the same seed. The distribution's algorithm is left to
// the standard library, so another library may produce other lists from that seed.
class ListGenerator {
public:
    explicit ListGenerator(unsigned seed) : rng_(seed) {}

    std::string list() {
        std::string s;
        const int pairs = pick(0, 7);
        for (int i = 0; i < pairs; ++i) s += token() + "=" + token() + ";";
        // A third of the lists stay unmutated; the others take one to three mutations.
        const int mutations = pick(0, 2) == 0 ? 0 : pick(1, 3);
        for (int i = 0; i < mutations; ++i) mutate(s);
        // One list in five gains trailing white space, which is allowed after the final `;` and
        // must not turn a valid list down.
        if (pick(0, 4) == 0) s += pick_of({" ", "\t\n", "  "});
        return s;
    }

    // A name to look up: mostly one that may occur.
    std::string name() { return pick(0, 5) == 0 ? std::string(101, 'n') : token(); }

    // Both ends are inclusive, and lo must not exceed hi.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

private:
    // The options must not be empty, or the upper bound would be -1, below the lower one.
    std::string pick_of(std::initializer_list<const char *> options) {
        auto it = options.begin();
        std::advance(it, pick(0, static_cast<int>(options.size()) - 1));
        return *it;
    }

    std::string token() {
        // Half the draws give a single letter from a to d, so names repeat within a list and
        // lookups often hit. The other half are edge cases: lengths 99 to 102 straddle the limit
        // of 100, and "b=c" used as a name splits at its first `=`.
        switch (pick(0, 9)) {
        case 0: return "";
        case 1: return std::string(static_cast<size_t>(pick(99, 102)), 'n');
        case 2: return "x;y";
        case 3: return "\xE9\xFF";
        case 4: return "b=c";
        default: return std::string(1, static_cast<char>('a' + pick(0, 3)));
        }
    }

    void mutate(std::string &s) {
        // The position may equal the size: an insertion then appends, while an erasure leaves the
        // list as it is.
        const size_t at = s.empty() ? 0 : static_cast<size_t>(pick(0, static_cast<int>(s.size())));
        switch (pick(0, 3)) {
        case 0:
            if (!s.empty() && at < s.size()) s.erase(at, 1);
            break;
        default:
            // A mutation need not break the list, as with a "v" put inside a name, so the expected
            // verdict has to come from the reference reading.
            s.insert(at, pick_of({" ", "\t", "=", ";", "\xA0", "\n", "v"}));
        }
    }

    std::mt19937 rng_;
};

constexpr unsigned kSeed = 20261222;

TEST(ScannerDifferential, ValidListAgreesWithThePlainReading) {
    ListGenerator gen(kSeed);
    int valid = 0;
    for (int i = 0; i < 200000; ++i) {
        const std::string s = gen.list();
        const bool expected = strutil_ref::nvp_valid_list(s.c_str());
        ASSERT_EQ(nvp_valid_list(s.c_str()), expected)
            << "seed " << kSeed << " case " << i << ": \"" << s << '"';
        ASSERT_EQ(strutil_ref::one_pass::nvp_valid_list(s.c_str()), expected)
            << "plain one-pass reading, case " << i << ": \"" << s << '"';
        valid += expected;
    }
    // The generator must reach both verdicts often for the test to mean much.
    EXPECT_GT(valid, 20000);
    // Together the bounds demand that valid lists make up between 10 and 90 percent of the 200000
    // cases.
    EXPECT_LT(valid, 180000);
}

TEST(ScannerDifferential, FindAgreesWithThePlainReading) {
    ListGenerator gen(kSeed + 1);
    for (int i = 0; i < 100000; ++i) {
        const std::string s = gen.list();
        // An invalid list would stop nvp_find on its contract check, so only valid ones go on.
        if (!strutil_ref::nvp_valid_list(s.c_str())) continue;
        const std::string name = gen.name();
        // Runs from no room at all to more than the 101 bytes that the longest value and its
        // terminator take.
        const size_t destsize = static_cast<size_t>(gen.pick(0, 102));
        // Two bytes more than the largest destsize, so a write just past the end still lands
        // inside the array and shows in the comparison.
        char got[104];
        char want[104];
        std::memset(got, '#', sizeof got);
        std::memset(want, '#', sizeof want);
        const bool expected = strutil_ref::nvp_find(s.c_str(), name.c_str(), want, destsize);
        ASSERT_EQ(nvp_find(s.c_str(), name.c_str(), got, destsize), expected)
            << "seed " << kSeed + 1 << " case " << i << ": \"" << s << "\" name \""
            << name << "\" destsize " << destsize;
        // Compares the whole array, also when the lookup fails, so a partial copy or a stray write
        // counts as a difference. No generated list contains '#', so that byte marks a place left
        // unwritten.
        ASSERT_EQ(std::memcmp(got, want, sizeof got), 0)
            << "buffer differs: \"" << s << "\" name \"" << name << "\"";
        // Filled again, since bytes left by the first call could hide a write that the second one
        // misses.
        std::memset(got, '#', sizeof got);
        ASSERT_EQ(strutil_ref::one_pass::nvp_find(s.c_str(), name.c_str(), got, destsize),
                  expected)
            << "plain one-pass reading, case " << i << ": \"" << s << '"';
        ASSERT_EQ(std::memcmp(got, want, sizeof got), 0)
            << "plain one-pass buffer differs: \"" << s << "\" name \"" << name << "\"";
    }
}

}  // namespace
