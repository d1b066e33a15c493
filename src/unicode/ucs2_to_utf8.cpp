#include <stddef.h>
#include <stdint.h>

#include "strutil/unicode.h"
#include "unicode/word.h"

namespace {

using strutil::unicode::word_bytes;

// ASCII units are taken this many at a time: two words' worth of bytes.
constexpr size_t run_units = 2 * word_bytes;

// Other units are taken this many at a time between two room tests.
constexpr size_t step_units = run_units / 2;

// Room for any one unit.
constexpr size_t max_unit_bytes = 3;

// Writes the encoding of u at p, which has room for it; returns its length.
inline size_t put_unit(unsigned char *p, uint32_t u) noexcept {
    if (u < 0x80) {
        p[0] = static_cast<unsigned char>(u);
        return 1;
    }
    if (u < 0x800) {
        p[0] = static_cast<unsigned char>(0xC0 | (u >> 6));
        p[1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
        return 2;
    }
    p[0] = static_cast<unsigned char>(0xE0 | (u >> 12));
    p[1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
    p[2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
    return 3;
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
// ends the call. While the room left holds a step of units at their longest
// and one unit more, none of them can be the one that does not fit, so the
// first loop tests the room once per run or step instead of once per unit.
// The unit after each step is then sure to be written as well (at least a
// run of units is left when a step starts), so a step may leave a junk byte
// after its last unit for that unit to overwrite: no byte at or past the
// final count is ever changed. The second loop, for the last units or the
// last bytes of room, tests the room for each unit and writes exact bytes.
extern "C" size_t zqclib_UCS2toUTF8(const uint16_t *src, size_t srclen,
                                    unsigned char *dest, size_t destsize,
                                    size_t *consumed) noexcept {
    size_t i = 0;
    size_t o = 0;
    static_assert(max_unit_bytes * step_units >= run_units && step_units < run_units);
    while (srclen - i >= run_units &&
           destsize - o >= max_unit_bytes * (step_units + 1)) {
        if (narrow_ascii_run(src + i, dest + o)) {
            i += run_units;
            o += run_units;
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
