// The library reads words of bytes or units where it can; these tests hold
// it to the plain one-at-a-time models on inputs built to enter and leave
// those paths at every offset inside a word.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "strutil/unicode.h"
#include "unicode/reference_inputs.h"
#include "unicode/shapes.h"

namespace strutil_test {
namespace {

// The fast loops need up to 64 input bytes and as much room, or 17 units and
// 35 bytes of room (on a 32-bit word: 8 bytes and as much room, or 5 units
// and 15 bytes of room, taken in rounds bounded by the room left); the runs
// before a cut go past that, so that cuts fall at every offset inside a word
// and at every distance from a loop's end.
constexpr std::size_t max_run = 100;
constexpr std::size_t after_runs[] = {0, 1, 3, 4, 7, 8, 9, 16, 17, 33, 70};

// Each test, or each pass of the outer loop of the longest ones, must end
// within this time, far above the few seconds that it takes under qemu and
// the sanitizers: a fast loop that stops advancing fails its test.
constexpr unsigned kDeadlineSeconds = 60;

// Capacities worth trying for an input of len elements cut at `cut`: none,
// a few, every one near the cut, and the last few.
std::vector<std::size_t> rooms_for(std::size_t len, std::size_t cut) {
    std::vector<std::size_t> rooms;
    for (std::size_t r = 0; r <= len + 1; ++r)
        if (r <= 3 || r + 4 >= len || (r + 18 >= cut && r <= cut + 18)) rooms.push_back(r);
    return rooms;
}

// Runs the library on the input copied at each start offset in a word,
// for the capacities of rooms_for.
void expect_decode_matches(const Bytes &in, std::size_t cut) {
    for (std::size_t shift = 0; shift < 4; ++shift) {
        Bytes shifted(shift, 0xEE);
        shifted.insert(shifted.end(), in.begin(), in.end());
        for (std::size_t room : rooms_for(in.size(), cut)) {
            const Decoded want = decode_reference(in, room);
            Units buf(room + guard_slots, unit_canary);
            std::size_t consumed = 0xDEAD;
            const std::size_t r = zqclib_UTF8toUCS2(shifted.data() + shift, in.size(),
                                                    buf.data(), room, &consumed);
            ASSERT_EQ(r, want.result) << "input " << hex(in) << " room " << room;
            ASSERT_EQ(consumed, want.consumed) << "input " << hex(in) << " room " << room;
            ASSERT_TRUE(Units(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(r)) ==
                        want.out)
                << "input " << hex(in) << " room " << room;
            for (std::size_t k = r; k < buf.size(); ++k)
                ASSERT_EQ(buf[k], unit_canary) << "input " << hex(in) << " room " << room;
        }
    }
}

void expect_validate_matches(const Bytes &in) {
    for (std::size_t shift = 0; shift < 8; ++shift) {
        Bytes shifted(shift, 0x41);
        shifted.insert(shifted.end(), in.begin(), in.end());
        ASSERT_EQ(utf8_validate(shifted.data() + shift, in.size()),
                  reference::utf8_validate(in.data(), in.size()))
            << "input " << hex(in) << " shift " << shift;
    }
}

TEST(FastPath, DecodeAsciiRunsCutByEveryKindOfByte) {
    for (std::size_t before = 0; before <= max_run; ++before) {
        const Deadline deadline(kDeadlineSeconds);
        for (const Bytes &cut : cutters())
            for (std::size_t after : after_runs)
                ASSERT_NO_FATAL_FAILURE(expect_decode_matches(
                    concat(ascii_run(before, 0), cut, ascii_run(after, 3)), before));
    }
}

// A lead byte at the end of one word and a space (a continuation byte then)
// at the start of the next, at every word boundary; and runs of spaces.
TEST(FastPath, DecodeSpaceRuleAtWordBoundaries) {
    const Bytes leads[] = {{0xC3}, {0xE2}, {0xE2, 0x82}, {0xE2, 0x20}, {0xC3, 0xF5}};
    for (std::size_t before = 0; before <= max_run; ++before) {
        const Deadline deadline(kDeadlineSeconds);
        for (const Bytes &lead : leads)
            for (std::size_t spaces = 1; spaces <= 10; ++spaces)
                ASSERT_NO_FATAL_FAILURE(expect_decode_matches(
                    concat(ascii_run(before, 2), lead, Bytes(spaces, 0x20)), before));
    }
}

TEST(FastPath, ValidateAsciiRunsCutByEveryKindOfByte) {
    for (std::size_t before = 0; before <= max_run; ++before) {
        const Deadline deadline(kDeadlineSeconds);
        for (const Bytes &cut : cutters())
            for (std::size_t after : after_runs)
                for (std::size_t keep = 0; keep <= cut.size(); ++keep)
                    ASSERT_NO_FATAL_FAILURE(expect_validate_matches(concat(
                        ascii_run(before, 0),
                        Bytes(cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(keep)),
                        ascii_run(after, 1))));
    }
}

TEST(FastPath, DecodeAndValidateGeneratedInputs) {
    const Deadline deadline(kDeadlineSeconds);
    const unsigned seed = 1234567;
    std::mt19937 rng(seed);
    for (int round = 0; round < 3000; ++round) {
        Bytes in;
        switch (round % 3) {
        case 0:
            in = random_bytes(rng, rng() % 200);
            break;
        case 1:
            in = random_wellformed(rng, rng() % 100);
            break;
        default:
            in = random_wellformed(rng, rng() % 48);
            if (!in.empty()) in[rng() % in.size()] = static_cast<unsigned char>(rng());
            break;
        }
        SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round);
        ASSERT_NO_FATAL_FAILURE(expect_validate_matches(in));
        const std::size_t room = rng() % (in.size() + 2);
        ASSERT_EQ(decode(in, room), decode_reference(in, room)) << "input " << hex(in);
    }
    // Long well-formed texts: the validator must accept all of them.
    for (int round = 0; round < 200; ++round) {
        const Bytes in = random_wellformed(rng, 200 + rng() % 400);
        ASSERT_EQ(validate(in), 1) << "seed " << seed << " input " << hex(in);
        ASSERT_EQ(decode(in, in.size()), decode_reference(in, in.size()))
            << "seed " << seed << " input " << hex(in);
    }
}

TEST(FastPath, EncodeAsciiRunsCutByEveryKindOfUnit) {
    const Units cuts[] = {{0x0000}, {0x007F}, {0x0080}, {0x00E9}, {0x07FF},
                          {0x0800}, {0x20AC}, {0xD800}, {0xFFFF},
                          Units(9, 0x20AC), Units(17, 0x4E2D), Units(9, 0x00E9),
                          {0x20AC, 0x41, 0x00E9, 0x42, 0xFFFF, 0x0800, 0x7F, 0x80, 0x7FF}};
    for (std::size_t before = 0; before <= max_run; ++before) {
        const Deadline deadline(kDeadlineSeconds);
        for (const Units &cut : cuts) {
            for (std::size_t after : after_runs) {
                Units in;
                for (unsigned char b : ascii_run(before, 0)) in.push_back(b);
                in.insert(in.end(), cut.begin(), cut.end());
                for (unsigned char b : ascii_run(after, 2)) in.push_back(b);
                for (std::size_t shift = 0; shift < 4; ++shift) {
                    Units shifted(shift, 0x41);
                    shifted.insert(shifted.end(), in.begin(), in.end());
                    for (std::size_t room : rooms_for(3 * in.size() + 3, 3 * before)) {
                        const Encoded want = encode_reference(in, room);
                        Bytes buf(room + guard_slots, byte_canary);
                        std::size_t consumed = 0xDEAD;
                        const std::size_t r = zqclib_UCS2toUTF8(
                            shifted.data() + shift, in.size(), buf.data(), room, &consumed);
                        ASSERT_EQ(r, want.result) << "input " << hex(in) << " room " << room;
                        ASSERT_EQ(consumed, want.consumed) << "input " << hex(in);
                        ASSERT_TRUE(Bytes(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(r)) ==
                                    want.out)
                            << "input " << hex(in) << " room " << room;
                        for (std::size_t k = r; k < buf.size(); ++k)
                            ASSERT_EQ(buf[k], byte_canary) << "input " << hex(in);
                    }
                }
            }
        }
    }
}

TEST(FastPath, EncodeGeneratedInputs) {
    const Deadline deadline(kDeadlineSeconds);
    const unsigned seed = 7654321;
    std::mt19937 rng(seed);
    for (int round = 0; round < 3000; ++round) {
        const Units in = random_units(rng, rng() % 80);
        const std::size_t room = rng() % (3 * in.size() + 2);
        ASSERT_EQ(encode(in, room), encode_reference(in, room))
            << "seed " << seed << " round " << round << " input " << hex(in);
    }
}

// Runs of ASCII and two-byte units only, from all ASCII to all two-byte,
// with the boundary units among them: the runs that the encoder takes word
// by word without a branch on the units. Now and then a three-byte unit
// sends a run down the other paths. Every capacity is tried.
TEST(FastPath, EncodeAsciiAndTwoByteRuns) {
    const Deadline deadline(kDeadlineSeconds);
    const unsigned seed = 20261222;
    std::mt19937 rng(seed);
    const std::uint16_t edges[] = {0x0000, 0x007F, 0x0080, 0x00FF, 0x0100, 0x07FF};
    for (int round = 0; round < 600; ++round) {
        const unsigned two_byte_share = static_cast<unsigned>(rng() % 17);  // of 16
        const std::size_t len = rng() % 90;
        Units in;
        for (std::size_t k = 0; k < len; ++k) {
            const unsigned r = static_cast<unsigned>(rng() % 64);
            if (r == 0)
                in.push_back(static_cast<std::uint16_t>(0x800 + rng() % 0xF800));
            else if (r < 5)
                in.push_back(edges[rng() % (sizeof edges / sizeof edges[0])]);
            else if (rng() % 16 < two_byte_share)
                in.push_back(static_cast<std::uint16_t>(0x80 + rng() % 0x780));
            else
                in.push_back(static_cast<std::uint16_t>(rng() % 0x80));
        }
        for (std::size_t room = 0; room <= 2 * in.size() + 4; ++room)
            ASSERT_EQ(encode(in, room), encode_reference(in, room))
                << "seed " << seed << " round " << round << " room " << room
                << " input " << hex(in);
    }
    // An ASCII unit ending a run leaves a junk byte that the next unit must
    // overwrite: here the next unit is a three-byte one, at every offset of
    // the run's end and with every capacity, so a fast loop that runs with
    // too little room left shows as a changed byte past the result.
    for (std::size_t ascii_before = 0; ascii_before <= 20; ++ascii_before) {
        for (std::size_t two_byte = 0; two_byte <= 40; ++two_byte) {
            Units in(ascii_before, 0x41);
            in.insert(in.end(), two_byte, 0x00E9);
            in.push_back(0x42);
            in.push_back(0x20AC);
            in.push_back(0x43);
            for (std::size_t room = 0; room <= 3 * in.size(); ++room)
                ASSERT_EQ(encode(in, room), encode_reference(in, room))
                    << "room " << room << " input " << hex(in);
        }
    }
}

// Texts of every mix of one-, two- and three-byte characters, from all of
// one length to evenly mixed, each run with every capacity: the fast loops
// of both word widths take them in rounds that end wherever the room or the
// input runs out, and these put every kind of character at those ends. Some
// texts get a defect: a byte replaced by one where the decoder's rules
// change, or a space after a lead byte.
TEST(FastPath, DecodeTextsOfEveryMixWithEveryRoom) {
    const Deadline deadline(kDeadlineSeconds);
    const unsigned seed = 20261224;
    std::mt19937 rng(seed);
    static constexpr unsigned char defects[] = {0x20, 0x41, 0x80, 0xBF, 0xC0, 0xC3,
                                                0xE0, 0xED, 0xF0, 0xF5, 0xFF};
    for (int round = 0; round < 1500; ++round) {
        Bytes in = utf8_of(random_mix_units(rng, 90));
        if (round % 3 == 2 && !in.empty()) {
            const std::size_t at = rng() % in.size();
            if (in[at] >= 0xC0 && at + 1 < in.size() && rng() % 2 == 0)
                in[at + 1] = 0x20;
            else
                in[at] = defects[rng() % sizeof defects];
        }
        for (std::size_t room = 0; room <= in.size() + 1; ++room)
            ASSERT_EQ(decode(in, room), decode_reference(in, room))
                << "seed " << seed << " round " << round << " room " << room
                << " input " << hex(in);
    }
}

TEST(FastPath, EncodeTextsOfEveryMixWithEveryRoom) {
    const Deadline deadline(kDeadlineSeconds);
    const unsigned seed = 20261225;
    std::mt19937 rng(seed);
    for (int round = 0; round < 1500; ++round) {
        const Units in = random_mix_units(rng, 70);
        for (std::size_t room = 0; room <= 3 * in.size() + 1; ++room)
            ASSERT_EQ(encode(in, room), encode_reference(in, room))
                << "seed " << seed << " round " << round << " room " << room
                << " input " << hex(in);
    }
}

// Well-formed texts of every mix, whole and with each byte in turn replaced
// by one of the bytes that break a sequence or start one.
TEST(FastPath, ValidateTextsOfEveryMixWithADefectAnywhere) {
    const Deadline deadline(kDeadlineSeconds);
    const unsigned seed = 20261226;
    std::mt19937 rng(seed);
    static constexpr unsigned char defects[] = {0x41, 0x80, 0x9F, 0xBF, 0xC0, 0xC1, 0xC2,
                                                0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
    for (int round = 0; round < 1000; ++round) {
        const Bytes text = utf8_of(random_mix_units(rng, 60));
        ASSERT_EQ(validate(text), 1) << "seed " << seed << " input " << hex(text);
        for (std::size_t at = 0; at < text.size(); ++at) {
            Bytes in = text;
            in[at] = defects[rng() % sizeof defects];
            ASSERT_EQ(validate(in), reference::utf8_validate(in.data(), in.size()))
                << "seed " << seed << " round " << round << " input " << hex(in);
        }
    }
}

// The shapes of shapes.h, each with room for all of it, for exactly its
// result and one element less, and for about half.
template <typename In, typename Convert>
void expect_shapes_match(const std::vector<In> &shapes, std::uint32_t seed,
                         std::size_t max_out_per_in, Convert convert, Convert reference) {
    for (std::size_t n = 0; n < shapes.size(); ++n) {
        const auto &in = shapes[n];
        const std::size_t whole = reference(in, max_out_per_in * in.size()).result;
        for (std::size_t room : {max_out_per_in * in.size(), whole, whole - 1, whole / 2})
            ASSERT_EQ(convert(in, room), reference(in, room))
                << "seed " << seed << " shape " << n << " room " << room << " input " << hex(in);
    }
}

TEST(FastPath, EncodeShapes) {
    const Deadline deadline(kDeadlineSeconds);
    const std::uint32_t seed = 20261227;
    ASSERT_NO_FATAL_FAILURE(
        expect_shapes_match(shapes::mixed_runs(seed), seed, 3, encode, encode_reference));
    ASSERT_NO_FATAL_FAILURE(
        expect_shapes_match(shapes::range_ends(seed), seed, 3, encode, encode_reference));
    ASSERT_NO_FATAL_FAILURE(expect_shapes_match(shapes::every_unit_among_ascii(seed), seed, 3,
                                                encode, encode_reference));
}

TEST(FastPath, DecodeAndValidateShapes) {
    const Deadline deadline(kDeadlineSeconds);
    const std::uint32_t seed = 20261228;
    for (const auto &shapes : {shapes::strays_and_zeros(seed),
                               shapes::utf8_forms(shapes::mixed_runs(seed)),
                               shapes::utf8_forms(shapes::range_ends(seed)),
                               shapes::utf8_forms(shapes::every_unit_among_ascii(seed))}) {
        ASSERT_NO_FATAL_FAILURE(expect_shapes_match(shapes, seed, 1, decode, decode_reference));
        for (std::size_t n = 0; n < shapes.size(); ++n)
            ASSERT_EQ(validate(shapes[n]),
                      reference::utf8_validate(shapes[n].data(), shapes[n].size()))
                << "seed " << seed << " shape " << n << " input " << hex(shapes[n]);
    }
}

}  // namespace
}  // namespace strutil_test
