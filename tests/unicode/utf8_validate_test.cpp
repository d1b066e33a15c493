#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "strutil/unicode.h"
#include "support/guarded_page.h"
#include "unicode/reference_inputs.h"

namespace strutil_test {
namespace {

struct ValidateCase {
    Bytes in;
    int expected;
};

const std::vector<ValidateCase> &validate_cases() {
    static const std::vector<ValidateCase> cases = {
        {{}, 1},
        {{0x61, 0x62, 0x63}, 1},
        {{0x61, 0x00, 0x62}, 1},
        {{0xC3, 0xA9}, 1},
        {{0xC2, 0x80}, 1},
        {{0xDF, 0xBF}, 1},
        {{0xC0, 0x80}, 0},
        {{0xC1, 0xBF}, 0},
        {{0xE0, 0xA0, 0x80}, 1},
        {{0xEF, 0xBF, 0xBF}, 1},
        {{0xE0, 0x80, 0x80}, 0},
        {{0xE0, 0x9F, 0xBF}, 0},
        {{0xED, 0xA0, 0x80}, 1},
        {{0xF0, 0x90, 0x80, 0x80}, 1},
        {{0xF4, 0x90, 0x80, 0x80}, 1},
        {{0xF7, 0xBF, 0xBF, 0xBF}, 1},
        {{0xF0, 0x8F, 0xBF, 0xBF}, 0},
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, 1},
        {{0xFB, 0xBF, 0xBF, 0xBF, 0xBF}, 1},
        {{0xF8, 0x87, 0xBF, 0xBF, 0xBF}, 0},
        {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, 1},
        {{0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, 1},
        {{0xFC, 0x83, 0xBF, 0xBF, 0xBF, 0xBF}, 0},
        {{0xFE, 0x80, 0x80, 0x80, 0x80, 0x80}, 0},
        {{0xFF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, 0},
        {{0x80}, 0},
        {{0xBF}, 0},
        {{0x41, 0x80}, 0},
        {{0xC3, 0x41}, 0},
        {{0xE2, 0x82, 0x41}, 0},
        {{0xE2, 0x41, 0x82}, 0},
        {{0xC3}, 0},
        {{0xE2, 0x82}, 0},
        {{0xF0, 0x90, 0x80}, 0},
        {{0xFC, 0x84, 0x80, 0x80, 0x80}, 0},
        {{0xC3, 0xA9, 0xC3}, 0},
        // A defect after a long ASCII run, and after a word of it.
        {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n',
          'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', 'A', 'B',
          'C', 'D', 'E', 'F', 'G', 'H', 0x80},
         0},
        {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0xC3, 0xA9, 'i'}, 1},
    };
    return cases;
}

TEST(Utf8Validate, Cases) {
    for (const ValidateCase &c : validate_cases()) {
        EXPECT_EQ(validate(c.in), c.expected) << "input " << hex(c.in);
        EXPECT_EQ(reference::utf8_validate(c.in.data(), c.in.size()), c.expected)
            << "reference, input " << hex(c.in);
    }
}

// Inside a long text a two- or three-byte sequence is checked whole in one
// step and the rest of the table goes through the general test of one
// sequence; the last bytes of a text, fewer than a word, all take the
// general test, so a case there is what reaches its two- and three-byte
// rules (C3 A9, C0 80, E0 A0 80, E0 80 80 ending a text). Every case, after
// ASCII or three-byte text of every length up to a few words, at the end of
// the text and followed by ASCII: a well-formed text around a case leaves
// its result as it is.
TEST(Utf8Validate, EveryCaseInsideAndAtTheEndOfALongText) {
    const Bytes cjk = {0xE4, 0xB8, 0xAD};
    for (const ValidateCase &c : validate_cases()) {
        for (std::size_t before = 0; before <= 48; ++before) {
            Bytes three_byte;
            while (three_byte.size() + 3 <= before) three_byte.insert(three_byte.end(), cjk.begin(), cjk.end());
            three_byte.insert(three_byte.end(), before - three_byte.size(), 0x41);
            for (const Bytes &prefix : {ascii_run(before, 0), three_byte}) {
                for (std::size_t after : {0, 1, 3, 40}) {
                    const Bytes in = concat(prefix, c.in, ascii_run(after, 2));
                    ASSERT_EQ(validate(in), c.expected) << "input " << hex(in);
                }
            }
        }
    }
}

// Bytes past len are not part of the text, whatever they are.
TEST(Utf8Validate, StopsAtLen) {
    const unsigned char text[] = {0xC3, 0xA9, 0xC3, 0xA9};
    EXPECT_EQ(utf8_validate(text, 4), 1);
    EXPECT_EQ(utf8_validate(text, 3), 0);
    EXPECT_EQ(utf8_validate(text, 1), 0);
    EXPECT_EQ(utf8_validate(text, 0), 1);
    EXPECT_EQ(utf8_validate(nullptr, 0), 1);
}

// Every byte alone, and every two-byte prefix completed in the ways that
// matter (cut off, with continuation bytes of both ends of their range, with
// a byte that is not a continuation), against the model that decodes each
// sequence to its value.
TEST(Utf8Validate, EveryTwoBytePrefixMatchesTheModel) {
    const std::vector<Bytes> tails = {
        {},
        {0x80},
        {0xBF},
        {0x80, 0x80},
        {0xBF, 0xBF, 0xBF},
        {0x80, 0x80, 0x80, 0x80},
        {0xBF, 0xBF, 0xBF, 0xBF, 0x41},
        {0x41},
        {0x80, 0x41},
        {0x80, 0x80, 0xC3},
        {0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
    };
    for (unsigned b0 = 0; b0 < 256; ++b0) {
        const Bytes one = {static_cast<unsigned char>(b0)};
        ASSERT_EQ(validate(one), reference::utf8_wellformed_by_value(one.data(), 1))
            << "input " << hex(one);
        for (unsigned b1 = 0; b1 < 256; ++b1) {
            for (const Bytes &tail : tails) {
                Bytes in = {static_cast<unsigned char>(b0), static_cast<unsigned char>(b1)};
                in.insert(in.end(), tail.begin(), tail.end());
                ASSERT_EQ(validate(in),
                          reference::utf8_wellformed_by_value(in.data(), in.size()))
                    << "input " << hex(in);
            }
        }
    }
}

// No byte past len is read, also when a sequence is cut off there.
TEST(Utf8Validate, EndsAtGuardPage) {
    GuardedPage page;
    for (std::size_t n = 0; n <= 70; ++n) {
        for (const Bytes &cut : cutters()) {
            for (std::size_t keep = 0; keep <= cut.size(); ++keep) {
                const Bytes in = concat(ascii_run(n, 1),
                                        Bytes(cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(keep)),
                                        {});
                const unsigned char *p = page.place_array(in.data(), in.size());
                EXPECT_EQ(utf8_validate(p, in.size()),
                          reference::utf8_validate(in.data(), in.size()))
                    << "input " << hex(in);
            }
        }
    }
}

}  // namespace
}  // namespace strutil_test
