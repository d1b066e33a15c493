// The byte codecs: upper-case digit pairs out, digit pairs of either case in,
// every other character read as 0; exact capacities, canary-filled buffers,
// inputs at the end of a readable page, the word-at-a-time loops against
// plain per-character ones, and the round trip.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reference/hex_plain.h"
#include "strutil/format.h"
#include "support/guarded_page.h"

namespace {

constexpr unsigned char canary = 0xA5;
using Bytes = std::vector<unsigned char>;

// The plain codecs, one character at a time (tests/reference/hex_plain.h).
std::string plain_byte2hex(const Bytes &src) { return strutil_ref::byte2hex(src.data(), src.size()); }
Bytes plain_hex2byte(const std::string &src) { return strutil_ref::hex2byte(src.data(), src.size()); }

std::string show(const Bytes &b) {
    std::string s;
    for (unsigned char c : b) s += "0123456789abcdef"[c >> 4], s += "0123456789abcdef"[c & 15];
    return s;
}

// zq_byte2hex into a canary-filled buffer of `destsize` bytes with spare
// bytes behind it, from a source placed at the end of a readable page; the
// text, its terminator and the untouched rest are checked.
void expect_byte2hex_from(const unsigned char *src, std::size_t n, std::size_t destsize,
                          std::size_t dest_offset, const std::string &want) {
    constexpr std::size_t spare = 9;
    std::vector<unsigned char> raw(dest_offset + destsize + spare, canary);
    char *const dest = reinterpret_cast<char *>(raw.data() + dest_offset);
    zq_byte2hex(dest, destsize, src, n);
    const Bytes in(src, src + n);
    ASSERT_EQ(std::string(dest, want.size()), want) << "bytes " << show(in);
    ASSERT_EQ(dest[want.size()], '\0') << "bytes " << show(in);
    for (std::size_t k = 0; k < raw.size(); ++k)
        if (k < dest_offset || k > dest_offset + want.size()) {
            ASSERT_EQ(raw[k], canary) << "byte " << k << " written; bytes " << show(in);
        }
}

void expect_byte2hex(strutil_test::GuardedPage &page, const Bytes &src, std::size_t destsize,
                     const std::string &want) {
    expect_byte2hex_from(page.place_array(src.data(), src.size()), src.size(), destsize, 0,
                         want);
}

void expect_hex2byte_from(const char *src, std::size_t n, std::size_t destsize,
                          std::size_t dest_offset, const Bytes &want) {
    constexpr std::size_t spare = 9;
    Bytes raw(dest_offset + destsize + spare, canary);
    unsigned char *const dest = raw.data() + dest_offset;
    zq_hex2byte(dest, destsize, src, n);
    const std::string in(src, n);
    ASSERT_EQ(Bytes(dest, dest + want.size()), want) << "text \"" << in << '"';
    ASSERT_EQ(dest[want.size()], 0) << "text \"" << in << '"';
    for (std::size_t k = 0; k < raw.size(); ++k)
        if (k < dest_offset || k > dest_offset + want.size()) {
            ASSERT_EQ(raw[k], canary) << "byte " << k << " written; text \"" << in << '"';
        }
}

void expect_hex2byte(strutil_test::GuardedPage &page, const std::string &src,
                     std::size_t destsize, const Bytes &want) {
    expect_hex2byte_from(page.place_array(src.data(), src.size()), src.size(), destsize, 0,
                         want);
}

struct Byte2hexCase {
    Bytes src;
    const char *text;
};

TEST(Byte2hex, WritesUpperCaseDigitPairs) {
    strutil_test::GuardedPage page;
    const Byte2hexCase cases[] = {
        {{0x00, 0xAB, 0xFF}, "00ABFF"},
        {{0x0A}, "0A"},
        {{0x00}, "00"},
        {{0x90}, "90"},
        {{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}, "0123456789ABCDEF"},
        {{0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10, 0x0F}, "FEDCBA98765432100F"},
    };
    for (const auto &c : cases) {
        const std::string want = c.text;
        expect_byte2hex(page, c.src, 2 * c.src.size() + 1, want);
        expect_byte2hex(page, c.src, 2 * c.src.size() + 8, want);
    }
}

TEST(Byte2hex, WritesEveryByteValue) {
    strutil_test::GuardedPage page;
    Bytes all(256);
    for (unsigned v = 0; v < 256; ++v) all[v] = static_cast<unsigned char>(v);
    expect_byte2hex(page, all, 513, plain_byte2hex(all));
}

struct Hex2byteCase {
    const char *text;
    Bytes bytes;
};

TEST(Hex2byte, ReadsPairsOfEitherCaseAndOtherCharactersAsZero) {
    strutil_test::GuardedPage page;
    const Hex2byteCase cases[] = {
        {"00ABff", {0x00, 0xAB, 0xFF}},
        {"zz", {0x00}},
        {"1g", {0x10}},
        {"g1", {0x01}},
        {"", {}},
        {"aAbBcCdDeEfF", {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}},
        {"0123456789abcdef", {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}},
        // Neighbours of every range, and bytes that are ranges once bit 7
        // or bit 5 is dropped.
        {"/0:9@AFGafg`", {0x00, 0x09, 0x0A, 0xF0, 0xAF, 0x00}},
        {"\xB0\xB9\xC1\xE6\x90\x99\x81\x86", {0x00, 0x00, 0x00, 0x00}},
        {"\x10\x19\x01\x06!&AZaz", {0x00, 0x00, 0x00, 0xA0, 0xA0}},
        {"7F80" "ff\x7F\xFF", {0x7F, 0x80, 0xFF, 0x00}},
    };
    for (const auto &c : cases) {
        const std::string text = c.text;
        expect_hex2byte(page, text, text.size() / 2 + 1, c.bytes);
        expect_hex2byte(page, text, text.size() / 2 + 8, c.bytes);
    }
}

// Exactly n characters are read: a terminator among them counts as 0, and
// nothing after them is looked at.
TEST(Hex2byte, ReadsExactlyTheCountedCharacters) {
    strutil_test::GuardedPage page;
    expect_hex2byte(page, std::string("1\0" "2A", 4), 3, {0x10, 0x2A});
    const char pairs[] = {'C', '3', 'f', 'e'};
    unsigned char out[3];
    zq_hex2byte(out, sizeof out, page.place_array(pairs, 4), 4);
    EXPECT_EQ(out[0], 0xC3);
    EXPECT_EQ(out[1], 0xFE);
    EXPECT_EQ(out[2], 0);
}

// Every length from 1 to 40, with source and destination at every offset
// within a word, against the plain codecs, on random bytes and on text
// mixing digits, letters of both cases and other characters. Seeded; the
// seed is printed on failure.
TEST(HexCodecs, AgreeWithPlainCodecsAtEveryLengthAndOffset) {
    const std::uint32_t seed = 6061;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    strutil_test::GuardedPage page;
    const std::string others = "/:@G`g \x80\xB0\xC1\xE6\xFF";
    for (int round = 0; round < 12; ++round)
        for (std::size_t n = 1; n <= 40; ++n) {
            Bytes src(n);
            for (auto &b : src) b = static_cast<unsigned char>(gen());
            std::string text(2 * n, '0');
            for (auto &c : text) {
                const unsigned pick = gen() % 32;
                c = round % 2 == 0 || pick < 22 ? "0123456789abcdefABCDEF"[pick % 22]
                                                : others[pick % others.size()];
            }
            const std::string hex = plain_byte2hex(src);
            const Bytes bytes = plain_hex2byte(text);
            expect_byte2hex(page, src, 2 * n + 1, hex);
            expect_hex2byte(page, text, n + 1, bytes);
            for (std::size_t shift = 0; shift < 8; ++shift) {
                Bytes moved_src(shift, 0xEE);
                moved_src.insert(moved_src.end(), src.begin(), src.end());
                expect_byte2hex_from(moved_src.data() + shift, n, 2 * n + 1, 7 - shift, hex);
                std::string moved_text(shift, 'F');
                moved_text += text;
                expect_hex2byte_from(moved_text.data() + shift, 2 * n, n + 1, 7 - shift, bytes);
            }
        }
}

TEST(HexCodecs, RoundTripIsTheIdentity) {
    const std::uint32_t seed = 97;
    std::mt19937 gen(seed);
    for (std::size_t n = 1; n <= 300; n += 1 + n / 16) {
        Bytes src(n);
        for (auto &b : src) b = static_cast<unsigned char>(gen());
        std::vector<char> text(2 * n + 1);
        zq_byte2hex(text.data(), text.size(), src.data(), n);
        ASSERT_EQ(std::strlen(text.data()), 2 * n);
        Bytes back(n + 1, canary);
        zq_hex2byte(back.data(), back.size(), text.data(), 2 * n);
        ASSERT_EQ(Bytes(back.begin(), back.begin() + static_cast<std::ptrdiff_t>(n)), src)
            << "seed " << seed << " n " << n;
        ASSERT_EQ(back[n], 0);
    }
}

}  // namespace
