#include <stddef.h>
#include <stdint.h>

#include "strutil/unicode.h"
#include "unicode/word.h"

namespace {

using strutil::unicode::load_units;
using strutil::unicode::pack_units;
using strutil::unicode::shift;
using strutil::unicode::store_bytes;
using strutil::unicode::unit_high_bits;
using strutil::unicode::word;
using strutil::unicode::word_bytes;
using strutil::unicode::word_units;

// ASCII units are taken a run of two words at a time.
constexpr size_t run_units = 2 * word_units;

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

}  // namespace

// A unit is written whole or not at all, and the first one that does not fit
// ends the call. While the room left holds a run of units at their longest,
// no unit can be the one that does not fit, so the first loop tests the room
// once per run rather than once per unit; the second loop, for the last
// units or the last few bytes of room, tests it for each unit.
extern "C" size_t zqclib_UCS2toUTF8(const uint16_t *src, size_t srclen,
                                    unsigned char *dest, size_t destsize,
                                    size_t *consumed) noexcept {
    size_t i = 0;
    size_t o = 0;
    while (srclen - i >= run_units && destsize - o >= max_unit_bytes * run_units) {
        const word w0 = load_units(src + i);
        const word w1 = load_units(src + i + word_units);
        if (((w0 | w1) & unit_high_bits) == 0) {
            store_bytes<word_bytes>(dest + o,
                                    pack_units(w0) | pack_units(w1) << shift(8 * word_units));
            i += run_units;
            o += run_units;
            continue;
        }
        for (size_t k = 0; k < run_units; ++k) o += put_unit(dest + o, src[i + k]);
        i += run_units;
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
