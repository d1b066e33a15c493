// The integer checks against a plain reading of the rules, digit by digit,
// on generated texts crowded around the limits of both widths: 2^31, 2^32,
// 2^63 and 2^64 and their neighbours, with white space, signs, leading zeros
// and trailing junk. The verdict, the value and errno must all agree.
#include <errno.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "strutil/number.h"

namespace {

constexpr int kUntouched = EDOM;

struct Reading {
    bool accepted;
    long long value;  // when accepted
    int errno_after;
};

// White space, an optional sign, decimal digits, the end; the value within
// lo..hi. Digits that do not fit lo..hi are a range error even when junk
// follows them; an unsigned reading turns a minus sign away untouched.
Reading read_plainly(const std::string &s, bool is_signed) {
    const long long lo = is_signed ? -2147483648LL : 0;
    const long long hi = is_signed ? 2147483647LL : 4294967295LL;
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        if (negative && !is_signed) return {false, 0, kUntouched};
        ++i;
    }
    const size_t first_digit = i;
    long long magnitude = 0;
    bool huge = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (s[i] - '0');
        if (magnitude > 10000000000LL) {
            huge = true;
            magnitude = 10000000000LL;
        }
    }
    if (i == first_digit) return {false, 0, 0};
    const long long value = negative ? -magnitude : magnitude;
    if (huge || value < lo || value > hi) return {false, 0, ERANGE};
    return {i == s.size(), value, 0};
}

const char *const kBoundaries[] = {
    "0", "1", "9", "10",
    "2147483646", "2147483647", "2147483648", "2147483649",
    "4294967294", "4294967295", "4294967296", "4294967297",
    "9223372036854775806", "9223372036854775807", "9223372036854775808",
    "18446744073709551614", "18446744073709551615", "18446744073709551616",
    "36893488147419103232", "99999999999999999999999999",
};

std::string generate(std::mt19937 &rng) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::string s;
    if (pick(8) == 0) {
        // Junk from the characters that matter to a reader of numbers, and
        // the neighbours of the signs and digits.
        const std::string alphabet = " \t\n+-0123456789x.e\xA0*,/:";
        for (int n = pick(12); n > 0; --n) s += alphabet[static_cast<size_t>(pick(
                                                      static_cast<int>(alphabet.size())))];
        return s;
    }
    for (int n = pick(4) == 0 ? pick(3) + 1 : 0; n > 0; --n) s += " \t\n\v\f\r"[pick(6)];
    switch (pick(6)) {
        case 0: s += '+'; break;
        case 1: case 2: s += '-'; break;
        case 3: if (pick(4) == 0) s += "+-"; break;
        default: break;
    }
    if (pick(4) == 0) s.append(static_cast<size_t>(pick(4) == 0 ? 30 : pick(3) + 1), '0');
    if (pick(3) == 0) {
        for (int n = pick(12); n > 0; --n) s += static_cast<char>('0' + pick(10));
    } else {
        s += kBoundaries[pick(static_cast<int>(std::size(kBoundaries)))];
    }
    if (pick(5) == 0) {
        const char *const tails[] = {" ", "x", ".5", "e1", "0", "\xA0", "\n", ";",
                                     "/", ":", "*", ","};
        s += tails[pick(static_cast<int>(std::size(tails)))];
    }
    return s;
}

TEST(IntegerChecks, AgreeWithThePlainReadingOnGeneratedTexts) {
    const std::uint32_t seed = 20261222;
    std::mt19937 rng(seed);
    for (int n = 0; n < 100000; ++n) {
        const std::string text = generate(rng);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", text #" + std::to_string(n) +
                     " \"" + text + "\"");
        const char *s = text.c_str();

        const Reading sr = read_plainly(text, true);
        errno = kUntouched;
        ASSERT_EQ(zq_islong(s), sr.accepted ? 1 : 0);
        ASSERT_EQ(errno, sr.errno_after) << "zq_islong";
        errno = kUntouched;
        ASSERT_EQ(zq_isint(s), sr.accepted ? 1 : 0);
        ASSERT_EQ(errno, sr.errno_after) << "zq_isint";
        if (sr.accepted) {
            ASSERT_EQ(zq_tolong(s), sr.value);
            ASSERT_EQ(zq_toint(s), sr.value);
        }

        const Reading ur = read_plainly(text, false);
        errno = kUntouched;
        ASSERT_EQ(zq_isulong(s), ur.accepted ? 1 : 0);
        ASSERT_EQ(errno, ur.errno_after) << "zq_isulong";
        errno = kUntouched;
        ASSERT_EQ(zq_isuint(s), ur.accepted ? 1 : 0);
        ASSERT_EQ(errno, ur.errno_after) << "zq_isuint";
        if (ur.accepted) {
            ASSERT_EQ(static_cast<long long>(zq_toulong(s)), ur.value);
            ASSERT_EQ(static_cast<long long>(zq_touint(s)), ur.value);
        }
    }
}

}  // namespace
