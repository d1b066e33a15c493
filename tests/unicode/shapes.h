// Generators of the input shapes that the fast paths of the Unicode group
// get wrong most easily: mixes of encoded lengths whose groups line up with
// words and blocks, the units at the ends of each length's range, and stray
// continuation bytes and zero bytes at every offset of a block. Used by the
// differential tests of every kernel (scalar words of both widths, NEON,
// x86), which run a kernel and a plain model on the same inputs; header only,
// on every build and target.
//
// Each generator takes a seed, which only picks the unit and byte values
// inside each shape: the set of shapes is the same for every seed, and one
// seed gives the same inputs on every build. A test prints its seed on
// failure. For the encoder: mixed_runs, range_ends, every_unit_among_ascii;
// for the decoder and the validator: strays_and_zeros, and utf8_forms of
// the encoder's shapes.
#ifndef STRUTIL_TEST_UNICODE_SHAPES_H
#define STRUTIL_TEST_UNICODE_SHAPES_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "unicode/reference_inputs.h"

namespace strutil_test::shapes {

// A block of the widest kernel: 64 bytes, the zone of the 64-bit word
// decoder and four 16-byte vectors. Every shape is repeated to
// `shape_length` elements, three blocks or more, so that it runs through
// the middle of a fast loop and across block borders at every phase.
inline constexpr std::size_t block_bytes = 64;
inline constexpr std::size_t shape_length = 3 * block_bytes;

// The top of the BMP, where every payload bit of the unit is set and a
// lost or doubled high bit shows.
inline constexpr std::uint16_t bmp_top_first = 0xFFBF;

// A unit whose UTF-8 form is `length` bytes (1 to 3): half the time one
// of the ends of its range, otherwise any unit of the range.
inline std::uint16_t unit_of_length(std::mt19937 &rng, unsigned length) {
    static constexpr std::uint16_t lo[] = {0x0000, 0x0080, 0x0800};
    static constexpr std::uint16_t hi[] = {0x007F, 0x07FF, 0xFFFF};
    const std::uint32_t first = lo[length - 1];
    const std::uint32_t last = hi[length - 1];
    switch (rng() % 6) {
    case 0: return static_cast<std::uint16_t>(first);
    case 1: return static_cast<std::uint16_t>(last);
    case 2:
        if (length == 3) return static_cast<std::uint16_t>(bmp_top_first + rng() % 0x41);
        return static_cast<std::uint16_t>(last - rng() % 0x10);
    default: return static_cast<std::uint16_t>(first + rng() % (last - first + 1));
    }
}

// A run of units of one encoded length and count.
struct Run {
    unsigned length;  // encoded bytes per unit, 1 to 3
    unsigned count;   // units, 1 to 4
};

// The pattern of runs repeated after an ASCII lead-in of `lead` units (0
// to 7, which puts the pattern at every phase of a word and of a 16-byte
// vector of units) to shape_length units.
inline Units repeat_runs(std::mt19937 &rng, const std::vector<Run> &pattern,
                         std::size_t lead) {
    Units u;
    for (std::size_t k = 0; k < lead; ++k) u.push_back(unit_of_length(rng, 1));
    while (u.size() < shape_length)
        for (const Run &r : pattern)
            for (unsigned k = 0; k < r.count; ++k) u.push_back(unit_of_length(rng, r.length));
    return u;
}

// Every mix of one-, two- and three-byte units in runs of one to four: each
// pattern of two runs of different lengths and of three runs of all three
// lengths, in every order and with every run count (é H H H is the pattern
// {2, 1} {1, 3}), each repeated after every lead-in of 0 to 7 units.
inline std::vector<Units> mixed_runs(std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::vector<unsigned>> orders;
    for (unsigned a = 1; a <= 3; ++a)
        for (unsigned b = 1; b <= 3; ++b) {
            if (b == a) continue;
            orders.push_back({a, b});
            orders.push_back({a, b, 6 - a - b});
        }
    std::vector<Units> shapes;
    for (const auto &order : orders) {
        const unsigned runs = static_cast<unsigned>(order.size());
        const unsigned combinations = runs == 2 ? 16 : 64;
        for (unsigned counts = 0; counts < combinations; ++counts) {
            std::vector<Run> pattern;
            for (unsigned r = 0; r < runs; ++r)
                pattern.push_back({order[r], 1 + (counts >> (2 * r)) % 4});
            for (std::size_t lead = 0; lead < 8; ++lead)
                shapes.push_back(repeat_runs(rng, pattern, lead));
        }
    }
    return shapes;
}

// The units at both ends of each length's range, 0x0000/0x007F,
// 0x0080/0x07FF, 0x0800 and 0xFFBF to 0xFFFF, in runs of one to four
// between ASCII runs of one to four, repeated after a lead-in of 0 to 3.
inline std::vector<Units> range_ends(std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint16_t> ends = {0x0000, 0x007F, 0x0080, 0x07FF, 0x0800};
    for (std::uint32_t u = bmp_top_first; u <= 0xFFFF; ++u)
        ends.push_back(static_cast<std::uint16_t>(u));
    std::vector<Units> shapes;
    for (std::uint16_t end : ends) {
        for (unsigned count = 1; count <= 4; ++count) {
            for (unsigned ascii = 1; ascii <= 4; ++ascii) {
                for (std::size_t lead = 0; lead < 4; ++lead) {
                    Units u;
                    for (std::size_t k = 0; k < lead; ++k) u.push_back(unit_of_length(rng, 1));
                    while (u.size() < shape_length) {
                        u.insert(u.end(), count, end);
                        for (unsigned k = 0; k < ascii; ++k) u.push_back(unit_of_length(rng, 1));
                    }
                    shapes.push_back(u);
                }
            }
        }
    }
    return shapes;
}

// Every unit from 0x0000 to 0xFFFF, each followed by 15 ASCII units, 16
// units to a text behind a lead-in of 0 to 7: each unit alone among ASCII
// in a run of 16, the run that a loop reading words or vectors of units
// first tests as a whole and then writes unit by unit or at once.
inline std::vector<Units> every_unit_among_ascii(std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Units> shapes;
    for (std::uint32_t first = 0; first <= 0xFFFF; first += 16) {
        Units u;
        for (std::size_t k = 0; k < (first / 16) % 8; ++k) u.push_back(unit_of_length(rng, 1));
        for (std::uint32_t unit = first; unit < first + 16; ++unit) {
            u.push_back(static_cast<std::uint16_t>(unit));
            for (unsigned k = 0; k < 15; ++k) u.push_back(unit_of_length(rng, 1));
        }
        shapes.push_back(u);
    }
    return shapes;
}

// A continuation byte, half the time an end of the range 0x80 to 0xBF.
inline unsigned char stray_byte(std::mt19937 &rng) {
    switch (rng() % 4) {
    case 0: return 0x80;
    case 1: return 0xBF;
    default: return static_cast<unsigned char>(0x80 + rng() % 0x40);
    }
}

// ASCII text of shape_length bytes, without zero bytes, whose second block
// (well inside every fast loop's zone) holds a zero byte and a stray
// continuation byte at every pair of offsets, in either order, or one of
// them alone at every offset: among them a zero byte, then ASCII, then a
// stray byte, at every distance.
inline std::vector<Bytes> strays_and_zeros(std::uint32_t seed) {
    std::mt19937 rng(seed);
    const auto text = [&] {
        Bytes b;
        for (std::size_t k = 0; k < shape_length; ++k)
            b.push_back(static_cast<unsigned char>(1 + rng() % 0x7F));
        return b;
    };
    std::vector<Bytes> shapes;
    constexpr std::size_t none = block_bytes;
    for (std::size_t zero = 0; zero <= none; ++zero) {
        for (std::size_t stray = 0; stray <= none; ++stray) {
            if (zero == stray) continue;
            Bytes b = text();
            if (zero != none) b[block_bytes + zero] = 0x00;
            if (stray != none) b[block_bytes + stray] = stray_byte(rng);
            shapes.push_back(b);
        }
    }
    return shapes;
}

// The UTF-8 forms of unit shapes, for the decoder and the validator.
inline std::vector<Bytes> utf8_forms(const std::vector<Units> &units) {
    std::vector<Bytes> bytes;
    for (const Units &u : units) bytes.push_back(utf8_of(u));
    return bytes;
}

}  // namespace strutil_test::shapes

#endif  // STRUTIL_TEST_UNICODE_SHAPES_H
