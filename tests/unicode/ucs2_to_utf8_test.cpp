/*
 * Checks the library's UCS-2 to UTF-8 conversion against fixed results, a plain model and its own
 * output. Most tests go through encode, which runs the conversion on a canary-filled buffer and
 * reports the bytes written, the units consumed and whether the rest of the buffer stayed as it
 * was. The tests pin one contract: units are written whole or not at all, and the conversion stops
 * at the first that does not fit, so a caller can resume at the consumed count. The last test
 * calls the library directly, because the input's place in memory matters there.
 */
#include <cstddef>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "strutil/unicode.h"
#include "support/guarded_page.h"
#include "unicode/reference_inputs.h"

namespace strutil_test {
namespace {

// Room and output count bytes, consumed counts units: A, é, € with 5 bytes of room gives 1 + 2
// bytes and consumed 2, since € needs 3 and only 2 are left.
struct EncodeCase {
    Units in;
    std::size_t destsize;
    Bytes out;
    std::size_t consumed;
};

// Surrogates are not paired: D83D DE00 becomes two three-byte forms, six bytes, not one four-byte
// form.
TEST(Ucs2ToUtf8, Cases) {
    const EncodeCase cases[] = {
        {{0x0041, 0x00E9, 0x20AC}, 16, {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}, 3},
        {{0x0041, 0x00E9, 0x20AC}, 6, {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}, 3},
        {{0x0041, 0x00E9, 0x20AC}, 5, {0x41, 0xC3, 0xA9}, 2},
        {{0x0041, 0x00E9, 0x20AC}, 2, {0x41}, 1},
        {{0x0041, 0x0042, 0x20AC, 0x0043}, 4, {0x41, 0x42}, 2},
        {{0x00E9}, 1, {}, 0},
        {{0x00E9}, 2, {0xC3, 0xA9}, 1},
        {{0x0041, 0x0042}, 0, {}, 0},
        {{}, 8, {}, 0},
        {{0x007F}, 1, {0x7F}, 1},
        {{0x0080}, 2, {0xC2, 0x80}, 1},
        {{0x07FF}, 2, {0xDF, 0xBF}, 1},
        {{0x0800}, 3, {0xE0, 0xA0, 0x80}, 1},
        {{0x0800}, 2, {}, 0},
        {{0xFFFF}, 3, {0xEF, 0xBF, 0xBF}, 1},
        {{0xFEFF}, 3, {0xEF, 0xBB, 0xBF}, 1},
        {{0x0061, 0x0000, 0x0062}, 8, {0x61, 0x00, 0x62}, 3},
        {{0xD83D, 0xDE00}, 8, {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}, 2},
        {{0xDC00}, 3, {0xED, 0xB0, 0x80}, 1},
        // An ASCII run that fills the room exactly, and one a byte longer.
        {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'}, 8,
         {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, 8},
        {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x20AC}, 10,
         {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, 8},
    };
    for (const EncodeCase &c : cases) {
        const Encoded e = encode(c.in, c.destsize);
        EXPECT_EQ(e.out, c.out) << "input " << hex(c.in) << " destsize " << c.destsize;
        EXPECT_EQ(e.result, c.out.size()) << hex(c.in);
        EXPECT_EQ(e.consumed, c.consumed) << hex(c.in);
        // The check starts at the result, not at destsize, so room left because a unit did not fit
        // must also keep its canary.
        EXPECT_TRUE(e.rest_untouched) << hex(c.in);
    }
}

// Every unit alone, with exactly enough room, one byte short, and no room;
// then all of them in one call.
TEST(Ucs2ToUtf8, EveryUnit) {
    const Deadline deadline(60);  // a conversion that stops advancing fails here
    Bytes all;
    for (std::uint32_t u = 0; u <= 0xFFFF; ++u) {
        const Units in = {static_cast<std::uint16_t>(u)};
        const std::size_t len = u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        const Encoded e = encode(in, len);
        ASSERT_EQ(e, encode_reference(in, len)) << "unit " << u;
        ASSERT_EQ(e.result, len) << "unit " << u;
        ASSERT_EQ(e.consumed, 1u) << "unit " << u;
        // This model demands the shortest form but lets surrogates pass, so it holds for all 65536
        // units.
        ASSERT_EQ(reference::utf8_wellformed_by_value(e.out.data(), e.out.size()), 1)
            << "unit " << u;
        // For ASCII units len - 1 is 0, which is the no-room case.
        const Encoded short_room = encode(in, len - 1);
        ASSERT_EQ(short_room.result, 0u) << "unit " << u;
        ASSERT_EQ(short_room.consumed, 0u) << "unit " << u;
        ASSERT_TRUE(short_room.rest_untouched) << "unit " << u;
        all.insert(all.end(), e.out.begin(), e.out.end());
    }
    Units units(0x10000);
    for (std::uint32_t u = 0; u <= 0xFFFF; ++u) units[u] = static_cast<std::uint16_t>(u);
    // The room is the exact sum of the single results, 128 + 2 * 1920 + 3 * 63488 = 194432 bytes,
    // so the last unit must fill it to the end.
    const Encoded e = encode(units, all.size());
    EXPECT_EQ(e.consumed, units.size());
    EXPECT_TRUE(e.out == all);
    EXPECT_TRUE(e.rest_untouched);
}

// Converting in pieces into a small buffer gives the bytes of one call.
TEST(Ucs2ToUtf8, InPieces) {
    const unsigned seed = 20261222;
    std::mt19937 rng(seed);
    for (int round = 0; round < 200; ++round) {
        const Units in = random_units(rng, 1 + rng() % 100);
        const Encoded whole = encode(in, 4 * in.size());
        // Three bytes is the least room that holds any unit; with two, a three-byte unit would
        // never be consumed.
        for (std::size_t room = 3; room <= 12; ++room) {
            Bytes joined;
            std::size_t at = 0;
            while (at < in.size()) {
                const Units rest(in.begin() + static_cast<std::ptrdiff_t>(at), in.end());
                const Encoded piece = encode(rest, room);
                // Ends the test when a call makes no progress, as the loop would otherwise repeat
                // forever.
                ASSERT_GT(piece.consumed, 0u) << "seed " << seed;
                joined.insert(joined.end(), piece.out.begin(), piece.out.end());
                at += piece.consumed;
            }
            ASSERT_EQ(joined, whole.out) << "seed " << seed << " round " << round
                                         << " room " << room;
        }
    }
}

// No unit past srclen is read: inputs end at an inaccessible page.
TEST(Ucs2ToUtf8, EndsAtGuardPage) {
    GuardedPage page;
    // At most 40 units of 3 bytes need 120 of these 192, so room never stops the conversion and
    // consumed must equal n.
    unsigned char out[64 * 3];
    for (std::size_t n = 0; n <= 40; ++n) {
        for (std::uint16_t last : {std::uint16_t{0x41}, std::uint16_t{0xE9},
                                   std::uint16_t{0x20AC}}) {
            Units in(n, 0x61);
            // An empty vector has no back(), so for n = 0 all three passes convert empty input.
            if (n > 0) in.back() = last;
            const std::uint16_t *p = page.place_array(in.data(), in.size());
            std::size_t consumed = 0;
            const std::size_t r = zqclib_UCS2toUTF8(p, n, out, sizeof out, &consumed);
            std::size_t ref_consumed = 0;
            unsigned char ref[64 * 3];
            EXPECT_EQ(r, reference::ucs2_to_utf8(in.data(), n, ref, sizeof ref,
                                                 &ref_consumed));
            EXPECT_EQ(consumed, n);
        }
    }
}

}  // namespace
}  // namespace strutil_test
