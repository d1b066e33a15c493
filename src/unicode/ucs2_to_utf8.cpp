#include <stddef.h>
#include <stdint.h>

#include "strutil/unicode.h"
#include "unicode/word.h"

namespace {

using strutil::unicode::load_units;
using strutil::unicode::unit_high_bits;
using strutil::unicode::word_units;

constexpr size_t run_units = 2 * word_units;

}  // namespace

// A unit is written whole or not at all, and the first one that does not fit
// ends the call. Runs of ASCII units are taken two words at a time when both
// the input and the room left hold a whole run; anything else goes unit by
// unit, so every stop falls where the unit-by-unit rule puts it.
extern "C" size_t zqclib_UCS2toUTF8(const uint16_t *src, size_t srclen,
                                    unsigned char *dest, size_t destsize,
                                    size_t *consumed) noexcept {
    size_t i = 0;
    size_t o = 0;
    while (i < srclen) {
        const size_t room = destsize - o;
        const unsigned int u = src[i];
        if (u < 0x80) {
            if (room == 0) break;
            if (srclen - i >= run_units && room >= run_units &&
                ((load_units(src + i) | load_units(src + i + word_units)) &
                 unit_high_bits) == 0) {
                for (size_t k = 0; k < run_units; ++k)
                    dest[o + k] = static_cast<unsigned char>(src[i + k]);
                i += run_units;
                o += run_units;
                continue;
            }
            dest[o] = static_cast<unsigned char>(u);
            o += 1;
        } else if (u >= 0x800) {
            if (room < 3) break;
            dest[o] = static_cast<unsigned char>(0xE0 | (u >> 12));
            dest[o + 1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            dest[o + 2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
            o += 3;
        } else {
            if (room < 2) break;
            dest[o] = static_cast<unsigned char>(0xC0 | (u >> 6));
            dest[o + 1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
            o += 2;
        }
        ++i;
    }
    *consumed = i;
    return o;
}
