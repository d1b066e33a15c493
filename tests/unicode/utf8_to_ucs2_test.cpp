#include <cstddef>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "strutil/unicode.h"
#include "support/guarded_page.h"
#include "unicode/reference_inputs.h"

namespace strutil_test {
namespace {

struct DecodeCase {
    Bytes in;
    std::size_t destcount;
    Units out;
    std::size_t consumed;
};

TEST(Utf8ToUcs2, Cases) {
    const Bytes euro_text = {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC};
    const DecodeCase cases[] = {
        {euro_text, 8, {0x0041, 0x00E9, 0x20AC}, 6},
        {euro_text, 3, {0x0041, 0x00E9, 0x20AC}, 6},
        {euro_text, 2, {0x0041, 0x00E9}, 3},
        {euro_text, 1, {0x0041}, 1},
        {euro_text, 0, {}, 0},
        {{}, 4, {}, 0},
        {{0xC3, 0xA9, 0xC3}, 1, {0x00E9}, 2},
        // An unfinished sequence at the end is given back from its lead byte.
        {{0x41, 0xC3}, 4, {0x0041}, 1},
        {{0x41, 0xE2, 0x82}, 4, {0x0041}, 1},
        {{0xE2, 0x82, 0xAC, 0xE2}, 2, {0x20AC}, 3},
        {{0xC3, 0xF5}, 4, {}, 0},
        {{0x41, 0xC3, 0xF5}, 4, {0x0041}, 1},
        {{0xE2, 0x82, 0xF5}, 4, {}, 0},
        {{0xE2, 0xF5, 0x82, 0xFF}, 4, {}, 0},
        // Space rule.
        {{0xC2, 0x20}, 4, {0x00A0}, 2},
        {{0xE2, 0x80, 0x20}, 4, {0x2020}, 3},
        {{0xE2, 0x20, 0x82}, 4, {0x2802}, 3},
        {{0xE2, 0x20}, 4, {}, 0},
        {{0xC3, 0xA9, 0x20}, 4, {0x00E9, 0x0020}, 3},
        {{0x20, 0x20}, 4, {0x0020, 0x0020}, 2},
        // Interrupted sequences and stray bytes.
        {{0xC3, 0x41}, 4, {0x0041}, 2},
        {{0xC3, 0xC3, 0xA9}, 4, {0x00E9}, 3},
        {{0xE2, 0xC3, 0xA9}, 4, {0x00E9}, 3},
        {{0xE2, 0x82, 0x41}, 4, {0x0041}, 3},
        {{0xA9, 0xA9, 0x42}, 4, {0x0042}, 3},
        {{0xF0, 0x9F, 0x98, 0x80, 0x42}, 4, {0x0042}, 5},
        {{0xC3, 0xF5, 0xA9}, 4, {0x00E9}, 3},
        {{0xE2, 0xFF, 0x82, 0xF0, 0xAC}, 4, {0x20AC}, 5},
        // Values the decoder does not reject.
        {{0xC0, 0x80}, 4, {0x0000}, 2},
        {{0xE0, 0x80, 0xAF}, 4, {0x002F}, 3},
        {{0xED, 0xA0, 0x80}, 4, {0xD800}, 3},
        {{0xEF, 0xBF, 0xBF}, 4, {0xFFFF}, 3},
        {{0x61, 0x00, 0x62}, 4, {0x0061, 0x0000, 0x0062}, 3},
        // The output check comes before a byte that writes nothing, too.
        {{0x41, 0x80}, 1, {0x0041}, 1},
        {{0x41, 0xC3, 0xA9}, 1, {0x0041}, 1},
    };
    for (const DecodeCase &c : cases) {
        const Decoded d = decode(c.in, c.destcount);
        EXPECT_EQ(d.out, c.out) << "input " << hex(c.in) << " destcount " << c.destcount;
        EXPECT_EQ(d.result, c.out.size()) << hex(c.in);
        EXPECT_EQ(d.consumed, c.consumed) << hex(c.in) << " destcount " << c.destcount;
        EXPECT_TRUE(d.rest_untouched) << hex(c.in);
        EXPECT_EQ(d, decode_reference(c.in, c.destcount)) << hex(c.in);
    }
}

// Every unit, encoded by the library, decodes back to itself; also all of
// them as one text, and again with one unit of room less than needed.
TEST(Utf8ToUcs2, EveryUnitRoundTrips) {
    const Deadline deadline(60);  // a conversion that stops advancing fails here
    Units units(0x10000);
    for (std::uint32_t u = 0; u <= 0xFFFF; ++u) {
        units[u] = static_cast<std::uint16_t>(u);
        const Encoded e = encode({units[u]}, 3);
        const Decoded d = decode(e.out, 1);
        ASSERT_EQ(d.out, Units{units[u]}) << "unit " << u;
        ASSERT_EQ(d.consumed, e.out.size()) << "unit " << u;
    }
    const Encoded all = encode(units, 3 * units.size());
    ASSERT_EQ(all.consumed, units.size());
    const Decoded d = decode(all.out, units.size());
    EXPECT_TRUE(d.out == units);
    EXPECT_EQ(d.consumed, all.out.size());
    const Decoded short_room = decode(all.out, units.size() - 1);
    EXPECT_EQ(short_room.result, units.size() - 1);
    EXPECT_EQ(short_room.consumed, all.out.size() - 3);  // before EF BF BF
    EXPECT_TRUE(short_room.rest_untouched);
}

// Decoding split at any position and resumed at `consumed` gives the units
// of one call; so does decoding into a small buffer again and again.
TEST(Utf8ToUcs2, InPiecesGivesTheSameUnits) {
    const unsigned seed = 4242;
    std::mt19937 rng(seed);
    for (int round = 0; round < 400; ++round) {
        const Bytes in = round % 2 ? random_bytes(rng, rng() % 40)
                                   : random_wellformed(rng, rng() % 20);
        const Decoded whole = decode(in, in.size());
        for (std::size_t cut = 0; cut <= in.size(); ++cut) {
            const Bytes head(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(cut));
            const Decoded first = decode(head, head.size());
            ASSERT_LE(first.consumed, cut);
            const Bytes tail(in.begin() + static_cast<std::ptrdiff_t>(first.consumed),
                             in.end());
            const Decoded second = decode(tail, tail.size());
            Units joined = first.out;
            joined.insert(joined.end(), second.out.begin(), second.out.end());
            ASSERT_EQ(joined, whole.out)
                << "seed " << seed << " round " << round << " cut " << cut
                << " input " << hex(in);
        }
        for (std::size_t room = 1; room <= 5; ++room) {
            Units joined;
            std::size_t at = 0;
            for (;;) {
                const Bytes rest(in.begin() + static_cast<std::ptrdiff_t>(at), in.end());
                const Decoded piece = decode(rest, room);
                joined.insert(joined.end(), piece.out.begin(), piece.out.end());
                at += piece.consumed;
                if (piece.result < room) break;  // input exhausted
            }
            ASSERT_EQ(joined, whole.out) << "seed " << seed << " round " << round
                                         << " room " << room << " input " << hex(in);
        }
    }
}

// No byte past srclen is read, also when a sequence is cut off there.
TEST(Utf8ToUcs2, EndsAtGuardPage) {
    GuardedPage page;
    for (std::size_t n = 0; n <= 40; ++n) {
        for (const Bytes &cut : cutters()) {
            const Bytes in = concat(ascii_run(n, 0), cut, {});
            const unsigned char *p = page.place_array(in.data(), in.size());
            Units out(in.size() + 1, unit_canary);
            std::size_t consumed = 0;
            const std::size_t r =
                zqclib_UTF8toUCS2(p, in.size(), out.data(), out.size(), &consumed);
            const Decoded ref = decode_reference(in, out.size());
            EXPECT_EQ(r, ref.result) << hex(in);
            EXPECT_EQ(consumed, ref.consumed) << hex(in);
        }
    }
}

}  // namespace
}  // namespace strutil_test
