// Integer formatting: the text, the returned end, and that nothing past the
// terminator is touched; tables of numbers at every length with the exact
// capacity, and the fast digit writer against a plain one on many numbers.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "strutil/format.h"

namespace {

constexpr unsigned char canary = 0xA5;
constexpr std::size_t buffer_size = 32;

using Formatter = char *(*)(char *, std::size_t, unsigned int);

// Calls the formatter on a canary-filled buffer and checks the text, the
// terminator, the returned position and that no other byte changed.
template <typename F, typename N>
void expect_formats(F format, N num, std::size_t destsize, const std::string &want) {
    unsigned char raw[buffer_size];
    std::memset(raw, canary, sizeof raw);
    char *const dest = reinterpret_cast<char *>(raw);
    char *const end = format(dest, destsize, num);
    ASSERT_EQ(end, dest + want.size()) << "num " << num << " destsize " << destsize;
    EXPECT_EQ(std::string(dest, want.size()), want) << "destsize " << destsize;
    EXPECT_EQ(*end, '\0');
    for (std::size_t k = want.size() + 1; k < sizeof raw; ++k)
        ASSERT_EQ(raw[k], canary) << "byte " << k << " written; num " << num;
}

// A plain formatter: least significant digit first, then reversed.
std::string plain_format(bool negative, std::uint32_t v, unsigned int base) {
    char digits[40];
    std::size_t n = 0;
    do {
        digits[n++] = "0123456789abcdef"[v % base];
        v /= base;
    } while (v != 0);
    if (negative) digits[n++] = '-';
    return std::string(std::make_reverse_iterator(digits + n),
                       std::make_reverse_iterator(digits));
}

std::string plain_unsigned(std::uint32_t v, unsigned int base) {
    return plain_format(false, v, base);
}

std::string plain_signed(std::int32_t v) {
    return v >= 0 ? plain_format(false, static_cast<std::uint32_t>(v), 10)
                  : plain_format(true, 0u - static_cast<std::uint32_t>(v), 10);
}

struct UnsignedCase {
    unsigned int num;
    const char *text;
};

// Every length, at its smallest and largest number.
constexpr UnsignedCase decimal_cases[] = {
    {0, "0"},
    {9, "9"},
    {10, "10"},
    {99, "99"},
    {100, "100"},
    {999, "999"},
    {1000, "1000"},
    {9999, "9999"},
    {10000, "10000"},
    {99999, "99999"},
    {100000, "100000"},
    {999999, "999999"},
    {1000000, "1000000"},
    {9999999, "9999999"},
    {10000000, "10000000"},
    {99999999, "99999999"},
    {100000000, "100000000"},
    {999999999, "999999999"},
    {1000000000, "1000000000"},
    {1234567890, "1234567890"},
    {2147483648u, "2147483648"},
    {4294967295u, "4294967295"},
};

constexpr UnsignedCase hex_cases[] = {
    {0, "0"},
    {0xF, "f"},
    {0x10, "10"},
    {0xAB, "ab"},
    {2748, "abc"},
    {0x100, "100"},
    {0xFFFF, "ffff"},
    {0x10000, "10000"},
    {0xFFFFF, "fffff"},
    {0x100000, "100000"},
    {0xFFFFFF, "ffffff"},
    {0x1000000, "1000000"},
    {0x9ABCDEF, "9abcdef"},
    {0x10000000, "10000000"},
    {0x7FFFFFFF, "7fffffff"},
    {0xDEADBEEF, "deadbeef"},
    {0xFFFFFFFF, "ffffffff"},
};

struct SignedCase {
    int num;
    const char *text;
};

constexpr SignedCase signed_cases[] = {
    {0, "0"},
    {5, "5"},
    {-5, "-5"},
    {-9, "-9"},
    {-10, "-10"},
    {42, "42"},
    {-99, "-99"},
    {-100, "-100"},
    {-99999, "-99999"},
    {-1000000, "-1000000"},
    {-99999999, "-99999999"},
    {-100000000, "-100000000"},
    {-999999999, "-999999999"},
    {-1000000000, "-1000000000"},
    {2147483647, "2147483647"},
    {-2147483647, "-2147483647"},
    {INT_MIN, "-2147483648"},
};

TEST(Utoa, WritesEveryLengthIntoTheExactCapacity) {
    for (const auto &c : decimal_cases) {
        const std::string want = c.text;
        expect_formats(zq_utoa, c.num, want.size() + 1, want);
        expect_formats(zq_utoa, c.num, std::size_t{12}, want);
    }
}

TEST(Utox, WritesEveryLengthIntoTheExactCapacityInLowerCase) {
    for (const auto &c : hex_cases) {
        const std::string want = c.text;
        expect_formats(zq_utox, c.num, want.size() + 1, want);
        expect_formats(zq_utox, c.num, std::size_t{9}, want);
    }
}

TEST(Itoa, WritesSignAndDigitsIntoTheExactCapacity) {
    for (const auto &c : signed_cases) {
        const std::string want = c.text;
        expect_formats(zq_itoa, c.num, want.size() + 1, want);
        expect_formats(zq_itoa, c.num, std::size_t{12}, want);
    }
}

// The room test compares the capacity as a signed size: PTRDIFF_MAX is
// plenty, one more counts as negative (see the contract tests). A negative
// number hands the capacity less the sign's byte on, so PTRDIFF_MAX + 1
// still leaves room for it.
TEST(Formatting, TakesTheLargestSignedCapacity) {
    const auto largest = static_cast<std::size_t>(PTRDIFF_MAX);
    expect_formats(zq_utoa, 4294967295u, largest, "4294967295");
    expect_formats(zq_utox, 4294967295u, largest, "ffffffff");
    expect_formats(zq_itoa, INT_MIN, largest, "-2147483648");
    expect_formats(zq_itoa, -7, largest + 1, "-7");
}

// The digit writer counts first and writes two digits per step from the
// end; the plain formatter writes one at a time. Numbers are drawn with a
// uniform length, and every power of the base with its neighbours is run.
TEST(Formatting, AgreesWithPlainFormattingOnManyNumbers) {
    const std::uint32_t seed = 20261222;
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> bits_of(0, 32);
    for (int i = 0; i < 200000; ++i) {
        const int bits = bits_of(gen);
        const std::uint32_t v =
            bits == 0 ? 0 : static_cast<std::uint32_t>(gen()) >> (32 - bits);
        SCOPED_TRACE(testing::Message() << "seed " << seed << " value " << v);
        expect_formats(zq_utoa, v, std::size_t{11}, plain_unsigned(v, 10));
        expect_formats(zq_utox, v, std::size_t{9}, plain_unsigned(v, 16));
        const auto s = static_cast<std::int32_t>(v);
        expect_formats(zq_itoa, s, std::size_t{12}, plain_signed(s));
    }
    for (std::uint64_t p = 1; p <= 0xFFFFFFFFu; p *= 10)
        for (std::uint64_t v = p - 1; v <= p + 1 && v <= 0xFFFFFFFFu; ++v) {
            const auto u = static_cast<std::uint32_t>(v);
            expect_formats(zq_utoa, u, std::size_t{11}, plain_unsigned(u, 10));
            const std::int64_t negated = -static_cast<std::int64_t>(v);
            if (negated >= INT_MIN) {
                const auto s = static_cast<std::int32_t>(negated);
                expect_formats(zq_itoa, s, std::size_t{12}, plain_signed(s));
            }
        }
    for (std::uint64_t p = 1; p <= 0xFFFFFFFFu; p *= 16)
        for (std::uint64_t v = p - 1; v <= p + 1 && v <= 0xFFFFFFFFu; ++v) {
            const auto u = static_cast<std::uint32_t>(v);
            expect_formats(zq_utox, u, std::size_t{9}, plain_unsigned(u, 16));
        }
}

// Each decimal digit after the first comes from a fixed-point fraction of
// the number, whose rounding error is largest where a run of equal digits
// ends: every length, every lead digit, and the numbers on both sides of
// each place where the trailing digits roll over from 9s to 0s.
TEST(Formatting, AgreesWithPlainFormattingWhereDigitRunsRollOver) {
    for (std::uint64_t place = 10; place <= 10000000000u; place *= 10)
        for (std::uint64_t step = 1; step < place; step *= 10)
            for (std::uint64_t lead = place / 10; lead < place; lead += place / 10)
                for (std::uint64_t k = 0; k < 10; ++k) {
                    const std::uint64_t base = lead + k * step;
                    for (std::uint64_t v = base - 1; v <= base + 1; ++v) {
                        if (v > 0xFFFFFFFFu) continue;
                        // Roomy buffers and exact ones, which take the
                        // checked way on the 32-bit target.
                        const auto u = static_cast<std::uint32_t>(v);
                        const std::string text = plain_unsigned(u, 10);
                        expect_formats(zq_utoa, u, std::size_t{11}, text);
                        expect_formats(zq_utoa, u, text.size() + 1, text);
                        const auto s = static_cast<std::int32_t>(u);
                        const std::string signed_text = plain_signed(s);
                        expect_formats(zq_itoa, s, std::size_t{12}, signed_text);
                        expect_formats(zq_itoa, s, signed_text.size() + 1, signed_text);
                    }
                }
    expect_formats(zq_utoa, 4294967295u, std::size_t{11}, plain_unsigned(4294967295u, 10));
}

// The returned end is where the next text goes.
TEST(Formatting, ReturnsTheEndToAppendAt) {
    char buf[64];
    char *p = zq_utoa(buf, sizeof buf, 12);
    *p++ = ':';
    p = zq_itoa(p, sizeof buf - static_cast<std::size_t>(p - buf), -34);
    *p++ = ':';
    p = zq_utox(p, sizeof buf - static_cast<std::size_t>(p - buf), 0xBEEF);
    EXPECT_STREQ(buf, "12:-34:beef");
    EXPECT_EQ(p, buf + 11);
}

}  // namespace
