// The hexadecimal codecs of the conversion group: the per-character ones on
// every input, and the word-at-a-time ones of both widths (so the 32-bit
// target's words are also run on a 64-bit host), the byte-lane codecs of the
// 32-bit target (ARM's SIMD32 instructions there, their portable twins
// elsewhere) and the 16-byte blocks where the target has them, against the
// per-character ones with every value in every lane.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "hex_codecs.h"
#include "internal/simd32.h"

namespace {

using strutil::zqconvert::decode_lanes;
using strutil::zqconvert::decode_word;
using strutil::zqconvert::encode_lanes;
using strutil::zqconvert::encode_word;
using strutil::zqconvert::hex2nibble;
using strutil::zqconvert::nibble2hex;

// Any byte that is no digit must map to 0, the same result as '0' itself, so a caller cannot tell
// the two apart by the return value. The reference loop starts `want` at 0 for that reason; 'b'
// and 'B' both give 11.
TEST(Hex2nibble, MapsEveryByte) {
    const char *const lower = "0123456789abcdef";
    const char *const upper = "0123456789ABCDEF";
    for (int b = 0; b < 256; ++b) {
        int want = 0;
        for (int v = 0; v < 16; ++v)
            if (b == lower[v] || b == upper[v]) want = v;
        // The cast turns values from 128 up into negative characters where char is signed, so a
        // table indexed by the plain character would be caught here.
        EXPECT_EQ(hex2nibble(static_cast<char>(b)), want) << "byte " << b;
    }
}

TEST(Nibble2hex, GivesUpperCaseDigits) {
    const char *const digits = "0123456789ABCDEF";
    // Only 0 to 15 are tried, and the lane tests below keep to that range too, by passing `>> 4`
    // of a byte or `& 15`.
    for (int v = 0; v < 16; ++v) EXPECT_EQ(nibble2hex(v), digits[v]) << "value " << v;
}

// A word of sizeof(W) characters comes from half as many source bytes: two for the 32-bit word,
// four for the 64-bit one. Each source byte in turn takes all 256 values.
template <typename W>
void expect_encode_word_matches() {
    constexpr std::size_t in = sizeof(W) / 2;
    std::mt19937 gen(1234);
    for (std::size_t lane = 0; lane < in; ++lane)
        for (int b = 0; b < 256; ++b) {
            unsigned char src[in];
            // Random neighbours, drawn again for each value, let a carry or a mask that spills
            // from one lane into the next show up. The byte under test is set afterwards, or the
            // fill would overwrite it.
            for (auto &x : src) x = static_cast<unsigned char>(gen());
            src[lane] = static_cast<unsigned char>(b);
            const W w = encode_word<W>(src);
            char got[sizeof(W)];
            // Copying the word out compares it in memory order, so the first digit must lie at the
            // lowest address whatever the host's byte order.
            std::memcpy(got, &w, sizeof w);
            for (std::size_t k = 0; k < in; ++k) {
                // The high nibble comes first: 0x3F must give '3' at 2k and 'F' at 2k + 1.
                ASSERT_EQ(got[2 * k], nibble2hex(src[k] >> 4)) << "byte " << int(src[k]);
                ASSERT_EQ(got[2 * k + 1], nibble2hex(src[k] & 15)) << "byte " << int(src[k]);
            }
        }
}

// The reverse direction: sizeof(W) characters give half as many bytes, so the result fills only
// the first half of the word in memory.
template <typename W>
void expect_decode_word_matches() {
    constexpr std::size_t out = sizeof(W) / 2;
    std::mt19937 gen(4321);
    for (std::size_t pair = 0; pair < out; ++pair)
        for (int first = 0; first < 256; ++first)
            for (int second = 0; second < 256; ++second) {
                char src[sizeof(W)];
                for (auto &x : src) x = static_cast<char>(gen());
                src[2 * pair] = static_cast<char>(first);
                src[2 * pair + 1] = static_cast<char>(second);
                const W w = decode_word<W>(src);
                unsigned char got[sizeof(W)];
                std::memcpy(got, &w, sizeof w);
                // The shift binds tighter than the `|`, so "A7" gives 10 << 4 | 7 = 0xA7. A
                // character that is no digit adds 0, so "g7" must give 0x07.
                for (std::size_t k = 0; k < out; ++k)
                    ASSERT_EQ(got[k], hex2nibble(src[2 * k]) << 4 | hex2nibble(src[2 * k + 1]))
                        << "pair " << k << ": " << int(src[2 * k]) << ' ' << int(src[2 * k + 1]);
                // The rest of the word has to be zero, not leftovers of the calculation.
                for (std::size_t k = out; k < sizeof(W); ++k) ASSERT_EQ(got[k], 0);
            }
}

TEST(EncodeWord, MatchesNibble2hexInEveryLane) {
    // A failed ASSERT returns from the helper only, so the 64-bit run still takes place after a
    // 32-bit failure.
    expect_encode_word_matches<std::uint32_t>();
    expect_encode_word_matches<std::uint64_t>();
}

TEST(DecodeWord, MatchesHex2nibbleForEveryPairInEveryLane) {
    expect_decode_word_matches<std::uint32_t>();
    expect_decode_word_matches<std::uint64_t>();
}

// The halfword helpers the lane codecs are built on, against their plain
// definitions on words that carry out of every lane (on ARM these are the
// uxtab16, uxtb16, pkhbt and pkhtb instructions).
TEST(Simd32Lanes, MatchPlainDefinitions) {
    namespace simd32 = strutil::internal::simd32;
    std::mt19937 gen(79);
    const std::uint32_t edges[] = {0, 0xFFFFFFFFu, 0x00FF00FFu, 0xFF00FF00u, 0xFFFF0000u, 0x0000FFFFu};
    for (int i = 0; i < 20000; ++i) {
        // The first 36 rounds pair each edge word with each other one and with itself: i = 8 takes
        // edges[2] for a and edges[1] for b. Later rounds are random.
        const std::uint32_t a = i < 36 ? edges[i % 6] : static_cast<std::uint32_t>(gen());
        const std::uint32_t b = i < 36 ? edges[i / 6] : static_cast<std::uint32_t>(gen());
        // Each half wraps modulo 65536 on its own: the mask cuts the low sum and the shift drops
        // the high sum's carry. With a and b all ones, the even-byte sum is 0x00FE00FE.
        const auto halves = [](std::uint32_t low, std::uint32_t high) {
            return (low & 0xFFFFu) | (high << 16);
        };
        SCOPED_TRACE(testing::Message() << std::hex << "a " << a << " b " << b);
        ASSERT_EQ(simd32::add_even_bytes16(a, b),
                  halves(a + (b & 0xFFu), (a >> 16) + ((b >> 16) & 0xFFu)));
        ASSERT_EQ(simd32::add_odd_bytes16(a, b),
                  halves(a + ((b >> 8) & 0xFFu), (a >> 16) + (b >> 24)));
        std::uint32_t sub = 0, ge = 0, carry = 0;
        // The expected words are built a byte at a time. For x = 0x10 and y = 0x20 the difference
        // wraps to 0xF0, and both picks take 0x22, since x < y and the sum stays below 256. Equal
        // bytes count as "greater or equal", and 0x80 + 0x80 is the smallest sum of equal bytes
        // that carries.
        for (unsigned k = 0; k < 32; k += 8) {
            const unsigned x = (a >> k) & 0xFFu, y = (b >> k) & 0xFFu;
            sub |= ((x - y) & 0xFFu) << k;
            ge |= (x >= y ? 0x11u : 0x22u) << k;
            carry |= (x + y >= 256 ? 0x11u : 0x22u) << k;
        }
        ASSERT_EQ(simd32::sub8(a, b), sub);
        ASSERT_EQ(simd32::pick_ge(a, b, 0x11111111u, 0x22222222u), ge);
        ASSERT_EQ(simd32::pick_carry(a, b, 0x11111111u, 0x22222222u), carry);
    }
}

// The byte lanes: every byte value in each of the four source positions.
TEST(EncodeLanes, MatchesNibble2hexInEveryLane) {
    std::mt19937 gen(77);
    for (std::size_t lane = 0; lane < 4; ++lane)
        for (int b = 0; b < 256; ++b) {
            unsigned char src[4];
            for (auto &x : src) x = static_cast<unsigned char>(gen());
            src[lane] = static_cast<unsigned char>(b);
            std::uint32_t first;
            std::uint32_t second;
            // The eight digits come back in two words: `first` holds those of src[0] and src[1],
            // `second` those of src[2] and src[3].
            encode_lanes(src, first, second);
            char got[8];
            std::memcpy(got, &first, 4);
            std::memcpy(got + 4, &second, 4);
            for (std::size_t k = 0; k < 4; ++k) {
                ASSERT_EQ(got[2 * k], nibble2hex(src[k] >> 4)) << "byte " << int(src[k]);
                ASSERT_EQ(got[2 * k + 1], nibble2hex(src[k] & 15)) << "byte " << int(src[k]);
            }
        }
}

// Every pair of characters in each of the four pair positions.
TEST(DecodeLanes, MatchesHex2nibbleForEveryPairInEveryLane) {
    std::mt19937 gen(78);
    for (std::size_t pair = 0; pair < 4; ++pair)
        for (int first = 0; first < 256; ++first)
            for (int second = 0; second < 256; ++second) {
                char src[8];
                for (auto &x : src) x = static_cast<char>(gen());
                src[2 * pair] = static_cast<char>(first);
                src[2 * pair + 1] = static_cast<char>(second);
                // Eight characters fill all four bytes of the result, so unlike the word codec
                // there is no zero half to check.
                const std::uint32_t w = decode_lanes(src);
                unsigned char got[4];
                std::memcpy(got, &w, sizeof got);
                for (std::size_t k = 0; k < 4; ++k)
                    ASSERT_EQ(got[k], hex2nibble(src[2 * k]) << 4 | hex2nibble(src[2 * k + 1]))
                        << "pair " << k << ": " << int(src[2 * k]) << ' ' << int(src[2 * k + 1]);
            }
}

#if STRUTIL_HAVE_SSE2
using strutil::zqconvert::sse2_codec;

// The 16-byte blocks: every byte value in every one of the 16 positions.
TEST(EncodeBlock, MatchesNibble2hexInEveryLane) {
    std::mt19937 gen(99);
    for (std::size_t lane = 0; lane < 16; ++lane)
        for (int b = 0; b < 256; ++b) {
            unsigned char src[16];
            for (auto &x : src) x = static_cast<unsigned char>(gen());
            src[lane] = static_cast<unsigned char>(b);
            char got[32];
            // The destination comes first; 16 source bytes become 32 characters, with no
            // terminator expected.
            sse2_codec::encode_block(got, src);
            for (std::size_t k = 0; k < 16; ++k) {
                ASSERT_EQ(got[2 * k], nibble2hex(src[k] >> 4)) << "byte " << int(src[k]);
                ASSERT_EQ(got[2 * k + 1], nibble2hex(src[k] & 15)) << "byte " << int(src[k]);
            }
        }
}

// Every pair of characters in every one of the 16 pair positions.
TEST(DecodeBlock, MatchesHex2nibbleForEveryPairInEveryLane) {
    std::mt19937 gen(98);
    for (std::size_t pair = 0; pair < 16; ++pair)
        for (int first = 0; first < 256; ++first)
            for (int second = 0; second < 256; ++second) {
                char src[32];
                // Only 22 of the 256 byte values are digits, so the neighbours are mostly invalid
                // characters, which must not disturb the pair under test.
                for (auto &x : src) x = static_cast<char>(gen());
                src[2 * pair] = static_cast<char>(first);
                src[2 * pair + 1] = static_cast<char>(second);
                const __m128i w = sse2_codec::decode_block(src);
                unsigned char got[16];
                std::memcpy(got, &w, sizeof got);
                // All 16 results are checked on each call, not just the chosen pair, so damage to
                // a neighbouring lane fails too.
                for (std::size_t k = 0; k < 16; ++k)
                    ASSERT_EQ(got[k], hex2nibble(src[2 * k]) << 4 | hex2nibble(src[2 * k + 1]))
                        << "pair " << k << ": " << int(src[2 * k]) << ' ' << int(src[2 * k + 1]);
            }
}
#endif

}  // namespace
