// The scalar kernel of zqclib_UCS2toUTF8 on 64-bit words: every 64-bit
// host and AArch64, on every CPU without a vector kernel. Compiled to
// nothing on 32-bit words (ucs2_to_utf8_word32.cpp).
#include "internal/target.h"

#if !STRUTIL_WORD32

#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"
#include "unicode/ucs2_units.h"
#include "unicode/word.h"

namespace {

using strutil::unicode::encode::put_unit;
using strutil::unicode::word;
using strutil::unicode::word_bytes;

// Units held by one word: in 16-bit lanes, unit k in bits 16k to 16k + 15.
constexpr size_t units_per_word = word_bytes / 2;

// Units are taken this many at a time: two words' worth of bytes.
constexpr size_t run_units = 2 * word_bytes;

// Words of units in a run.
constexpr size_t run_words = run_units / units_per_word;

// A run holding a unit of 0x800 or more is taken this many units at a time.
constexpr size_t step_units = run_units / 2;

// Room for any one unit.
constexpr size_t max_unit_bytes = 3;

// 1 in the low bit of every 16-bit lane.
constexpr word lane_ones = static_cast<word>(~static_cast<word>(0) / 0xFFFF);

// The units p[0] .. p[3] as one word. Written as a sum of shifted units,
// which GCC merges into one load (see load_bytes).
inline word load_units(const uint16_t *p) noexcept {
    return static_cast<word>(p[0]) + (static_cast<word>(p[1]) << 16) +
           (static_cast<word>(p[2]) << 32) + (static_cast<word>(p[3]) << 48);
}

// Like put_unit, but a unit below 0x800 is written as two bytes whatever its
// length, without a branch on it: for an ASCII unit the second byte is junk
// that the next unit overwrites. So the caller must make sure that a next
// unit follows and fits.
inline size_t put_unit_ahead(unsigned char *p, uint32_t u) noexcept {
    if (u >= 0x800) {
        p[0] = static_cast<unsigned char>(0xE0 | (u >> 12));
        p[1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
        p[2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
        return 3;
    }
    const uint32_t wide = static_cast<uint32_t>(u >= 0x80);
    const uint32_t mask = 0 - wide;
    p[0] = static_cast<unsigned char>((u & ~mask) | ((0xC0 | (u >> 6)) & mask));
    p[1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
    return 1 + wide;
}

// Writes the units of the word w, all of them below 0x800, at q and returns
// the bytes they take. Every unit is written as the two bytes of its lane,
// an ASCII unit with a junk second byte that the next unit overwrites, so
// (as for put_unit_ahead) a next unit must follow and fit. No branch depends
// on the units: prose of ASCII with a few two-byte letters goes through here
// without a misprediction at every letter.
inline size_t put_two_byte_word(unsigned char *q, word w) noexcept {
    // 0x8000 in the lane of every unit from 0x80 up: bits 7 to 10 of such a
    // unit carry into bit 15, and no carry leaves a lane.
    const word wide = ((w & (0x0780 * lane_ones)) + 0x7F80 * lane_ones) & (0x8000 * lane_ones);
    const word flag = wide >> 15;
    const word mask = flag * 0xFFFF;
    // In every lane the two-byte form, lead byte low.
    const word pairs = ((w >> 6) & (0x001F * lane_ones)) | (0x80C0 * lane_ones) |
                       ((w & (0x003F * lane_ones)) << 8);
    const word v = (pairs & mask) | (w & ~mask);
    size_t at = 0;
    for (size_t k = 0; k < units_per_word; ++k) {
        const uint16_t lane = static_cast<uint16_t>(v >> (16 * k));
        q[at] = static_cast<unsigned char>(lane & 0xFF);
        q[at + 1] = static_cast<unsigned char>(lane >> 8);
        at += 1 + static_cast<size_t>((flag >> (16 * k)) & 1);
    }
    return at;
}

// Writes the run_units units at p as bytes at q if all of them are ASCII,
// and tells whether it did. The units are staged in a local copy and tested
// with a plain or: in that form GCC reads them once, into vector registers
// where the target has them, and narrows them there.
inline bool narrow_ascii_run(const uint16_t *p, unsigned char *q) noexcept {
    uint16_t staged[run_units];
    for (size_t k = 0; k < run_units; ++k) staged[k] = p[k];
    unsigned int any = 0;
    for (size_t k = 0; k < run_units; ++k) any |= staged[k];
    if (any >= 0x80) return false;
    for (size_t k = 0; k < run_units; ++k) q[k] = static_cast<unsigned char>(staged[k]);
    return true;
}

}  // namespace

// A unit is written whole or not at all, and the first one that does not fit
// ends the call; after the fast loop, the last units are written one at a
// time with a room test for each, and the first of them overwrites the junk
// byte a fast loop may leave, so no byte at or past the final count is ever
// changed. The fast loop runs while more than a run of units is left and the
// room left holds a run of units at two bytes each and one unit more, so no
// unit it writes can be the one that does not fit: it tests the room once per
// run or step instead of once per unit. A run is read as words and sorted by
// the or of its units: all ASCII, then runs are narrowed while they stay
// ASCII; all below 0x800, then the run is encoded word by word without a
// branch on the units; otherwise a step of units is encoded one by one. After
// any run or step a unit is left and its longest form fits, so it is sure to
// be written as well, and a run or step may leave a junk byte after its last
// unit for that unit to overwrite.
size_t strutil::unicode::scalar::ucs2_to_utf8(const uint16_t *src, size_t srclen,
                                             unsigned char *dest, size_t destsize,
                                             size_t *consumed) noexcept {
    size_t i = 0;
    size_t o = 0;
    static_assert(max_unit_bytes * step_units <= 2 * run_units && step_units < run_units);
    const auto in_zone = [&]() noexcept {
        return srclen - i > run_units && destsize - o >= 2 * run_units + max_unit_bytes;
    };
    while (in_zone()) {
        word w[run_words];
        word any = 0;
        for (size_t k = 0; k < run_words; ++k) {
            w[k] = load_units(src + i + k * units_per_word);
            any |= w[k];
        }
        if ((any & (0xFF80 * lane_ones)) == 0) {
            // Read again from memory here: narrowing the words themselves
            // keeps GCC from using vector registers.
            while (narrow_ascii_run(src + i, dest + o)) {
                i += run_units;
                o += run_units;
                if (!in_zone()) break;
            }
            continue;
        }
        if ((any & (0xF800 * lane_ones)) == 0) {
            for (size_t k = 0; k < run_words; ++k) o += put_two_byte_word(dest + o, w[k]);
            i += run_units;
            continue;
        }
        for (size_t k = 0; k < step_units; ++k) o += put_unit_ahead(dest + o, src[i + k]);
        i += step_units;
    }
    for (; i < srclen; ++i) {
        const uint32_t u = src[i];
        const size_t need = u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        if (destsize - o < need) break;
        o += put_unit(dest + o, u);
    }
    *consumed = i;
    return o;
}

#endif
