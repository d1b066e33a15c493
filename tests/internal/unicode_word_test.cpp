#include <cstddef>
#include <cstdint>

#include <gtest/gtest.h>

#include "unicode/trail_count.h"
#include "unicode/word.h"

namespace {

using strutil::unicode::byte_high_bits;
using strutil::unicode::load_bytes;
using strutil::unicode::lowest_marked_byte;
using strutil::unicode::utf8_trail_count;
using strutil::unicode::word;
using strutil::unicode::word_bytes;

TEST(UnicodeTrailCount, EveryByte) {
    for (unsigned b = 0; b < 256; ++b) {
        const unsigned want = b < 0xC0 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2
                            : b < 0xF8 ? 3 : b < 0xFC ? 4 : 5;
        EXPECT_EQ(utf8_trail_count[b], want) << "byte " << b;
    }
}

TEST(UnicodeWord, LoadsInByteOrderOfTheText) {
    const unsigned char bytes[] = {0x01, 0x82, 0x03, 0xF4, 0x05, 0x06, 0xB7, 0x08, 0x09};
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
    for (unsigned set = 1; set < (1u << word_bytes); ++set) {
        word m = 0;
        std::size_t lowest = word_bytes;
        for (std::size_t k = word_bytes; k-- > 0;) {
            if (set & (1u << k)) {
                m |= static_cast<word>(0x80) << (8 * k);
                lowest = k;
            }
        }
        EXPECT_EQ(lowest_marked_byte(m), lowest) << "set " << set;
    }
}

}  // namespace
