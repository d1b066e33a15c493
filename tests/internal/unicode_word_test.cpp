/*
 * Checks the building blocks for handling text a word at a time: the trail count table, the loads
 * and stores, the search for a marked byte and the halfword lane helpers. Expected values are
 * worked out with plain shifts and comparisons on single bytes. The rule shared by the load and
 * store tests is that byte k of the text sits in bits 8k to 8k+7 of the word.
 */
#include <cstddef>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "internal/simd32.h"
#include "unicode/trail_count.h"
#include "unicode/word.h"

namespace {

using strutil::unicode::byte_high_bits;
using strutil::unicode::load_bytes;
using strutil::unicode::load_u32;
using strutil::unicode::store_u32;
using strutil::unicode::lowest_marked_byte;
using strutil::unicode::utf8_trail_count;
using strutil::unicode::word;
using strutil::unicode::word_bytes;

TEST(UnicodeTrailCount, EveryByte) {
    for (unsigned b = 0; b < 256; ++b) {
        // Bytes 0x80 to 0xBF count 0, just like ASCII, and the table goes beyond four-byte forms:
        // 0xF8 to 0xFB give 4, and 0xFC to 0xFF give 5.
        const unsigned want = b < 0xC0 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2
                            : b < 0xF8 ? 3 : b < 0xFC ? 4 : 5;
        EXPECT_EQ(utf8_trail_count[b], want) << "byte " << b;
    }
}

TEST(UnicodeWord, LoadsInByteOrderOfTheText) {
    const unsigned char bytes[] = {0x01, 0x82, 0x03, 0xF4, 0x05, 0x06, 0xB7, 0x08, 0x09};
    // Two neighbouring starts cannot both be word aligned, so an unaligned load is covered. Nine
    // bytes are enough for an eight-byte word at offset 1.
    for (std::size_t at = 0; at < 2; ++at) {
        const word w = load_bytes(bytes + at);
        for (std::size_t k = 0; k < word_bytes; ++k)
            EXPECT_EQ((w >> (8 * k)) & 0xFF, bytes[at + k]);
    }
    for (std::size_t k = 0; k < word_bytes; ++k)
        EXPECT_EQ((byte_high_bits >> (8 * k)) & 0xFF, 0x80u);
}

// Every nonempty set of marked bytes: the lowest one is found.
TEST(UnicodeWord, LowestMarkedByte) {
    // Starts at 1 because an empty set has no lowest byte to expect.
    for (unsigned set = 1; set < (1u << word_bytes); ++set) {
        word m = 0;
        std::size_t lowest = word_bytes;
        // Runs from the top byte down, so the last assignment leaves the smallest index. Set 6
        // marks bytes 1 and 2, giving 0x808000 and lowest 1.
        for (std::size_t k = word_bytes; k-- > 0;) {
            if (set & (1u << k)) {
                // The cast comes before the shift, which could otherwise exceed the width of int.
                m |= static_cast<word>(0x80) << (8 * k);
                lowest = k;
            }
        }
        EXPECT_EQ(lowest_marked_byte(m), lowest) << "set " << set;
    }
}

TEST(UnicodeWord, FourBytesLoadedAndStoredInTextOrder) {
    const unsigned char bytes[] = {0x01, 0x82, 0x03, 0xF4, 0x05, 0x06, 0xB7};
    for (std::size_t at = 0; at < 4; ++at) {
        const std::uint32_t v = load_u32(bytes + at);
        // The store goes to out + 1, leaving one 0xCC byte on each side to show a write outside
        // the four.
        unsigned char out[6] = {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
        store_u32(out + 1, v);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ((v >> (8 * k)) & 0xFF, bytes[at + k]);
            EXPECT_EQ(out[1 + k], bytes[at + k]);
        }
        EXPECT_EQ(out[0], 0xCC);
        EXPECT_EQ(out[5], 0xCC);
    }
}

// The halfword-lane helpers (single instructions on ARM, plain arithmetic
// elsewhere) against their definitions, on lanes with every high and low
// bit pattern that matters and on random words.
TEST(UnicodeWord, HalfwordLanes) {
    namespace simd32 = strutil::internal::simd32;
    const unsigned seed = 424242;
    std::mt19937 rng(seed);
    const std::uint32_t edges[] = {0x00000000u, 0xFFFFFFFFu, 0x80808080u, 0x7F7F7F7Fu,
                                   0x0000FFFFu, 0xFFFF0000u, 0x00FF00FFu, 0xFF00FF00u,
                                   0x01020304u, 0x80000001u};
    for (int round = 0; round < 20000; ++round) {
        // The first 100 rounds take each ordered pair of edges once: round 37 uses edges[7] for a
        // and edges[3] for b. Later rounds are random.
        const std::uint32_t a = round < 100 ? edges[round % 10] : static_cast<std::uint32_t>(rng());
        const std::uint32_t b = round < 100 ? edges[round / 10] : static_cast<std::uint32_t>(rng());
        const auto byte = [](std::uint32_t x, int k) { return (x >> (8 * k)) & 0xFFu; };
        const auto half = [](std::uint32_t x, int k) { return (x >> (16 * k)) & 0xFFFFu; };
        // For 0x01020304 the even bytes are 04 and 02, giving 0x00020004; the odd ones give
        // 0x00010003.
        ASSERT_EQ(simd32::even_bytes(a), byte(a, 0) | (byte(a, 2) << 16)) << "seed " << seed << " a " << a;
        ASSERT_EQ(simd32::odd_bytes(a), byte(a, 1) | (byte(a, 3) << 16)) << "seed " << seed << " a " << a;
        // The half from a lands in the low lane: 0x01020304 and 0x80000001 pack to 0x00010304 here
        // and to 0x80000102 from their high halves.
        ASSERT_EQ(simd32::pack_low_halves(a, b), half(a, 0) | (half(b, 0) << 16))
            << "seed " << seed << " a " << a << " b " << b;
        ASSERT_EQ(simd32::pack_high_halves(a, b), half(a, 1) | (half(b, 1) << 16))
            << "seed " << seed << " a " << a << " b " << b;
    }
}

}  // namespace
