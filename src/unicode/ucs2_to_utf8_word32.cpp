// The scalar kernel of zqclib_UCS2toUTF8 on 32-bit words: the 32-bit ARM
// targets, with ARM's SIMD32 instructions, and a host build with
// STRUTIL_WORD_BITS=32, with their portable twins; it runs on every CPU of
// those targets that has no vector kernel. Compiled to nothing on 64-bit
// words (ucs2_to_utf8_word64.cpp).
#include "internal/target.h"

#if STRUTIL_WORD32

#include <stddef.h>
#include <stdint.h>

#include "internal/simd32.h"
#include "unicode/kernels.h"
#include "unicode/ucs2_units.h"
#include "unicode/word.h"

namespace {

using strutil::unicode::encode::put_unit;
using strutil::unicode::store_u32;

namespace simd32 = strutil::internal::simd32;

// The two units p[0] and p[1], p[0] in the low half, on any build.
inline uint32_t load_unit_pair(const uint16_t *p) noexcept {
    return static_cast<uint32_t>(p[0]) + (static_cast<uint32_t>(p[1]) << 16);
}

// The four ASCII units of the unit pairs a and b as four bytes: in each
// pair the upper unit is shifted down next to the lower one, then the two
// pairs' low halves are joined.
inline uint32_t narrow_ascii_u32(uint32_t a, uint32_t b) noexcept {
    return simd32::pack_low_halves(a | (a >> 8), b | (b >> 8));
}

// The fast loop of a 32-bit build, over the units before `end`. The caller
// leaves three readable units after end, room for three bytes per unit
// before end and four bytes more, and after the loop a unit that is sure to
// be written. One step per unit, or four ASCII units at once; a three-byte
// unit is stored as a word whose fourth byte is junk that the next unit
// overwrites.
inline void encode_zone_u32(const uint16_t *&pp, const uint16_t *end,
                            unsigned char *&qq) noexcept {
    const uint16_t *p = pp;
    unsigned char *q = qq;
    constexpr uint32_t wide = 0xFF80FF80u;
    while (p < end) {
        const uint32_t u = *p;
        if (u < 0x80) {
            uint32_t a = load_unit_pair(p);
            uint32_t b = load_unit_pair(p + 2);
            if (((a | b) & wide) != 0) {
                *q++ = static_cast<unsigned char>(u);
                p += 1;
                continue;
            }
            for (;;) {
                store_u32(q, narrow_ascii_u32(a, b));
                p += 4;
                q += 4;
                if (p + 4 >= end) break;
                a = load_unit_pair(p);
                b = load_unit_pair(p + 2);
                const uint32_t c = load_unit_pair(p + 4);
                const uint32_t d = load_unit_pair(p + 6);
                if (((a | b | c | d) & wide) != 0) break;
                store_u32(q, narrow_ascii_u32(a, b));
                a = c;
                b = d;
                p += 4;
                q += 4;
            }
            continue;
        }
        if (u < 0x800) {
            const uint32_t v = (u >> 6) | ((u & 0x3F) << 8) | 0x80C0;
            q[0] = static_cast<unsigned char>(v);
            q[1] = static_cast<unsigned char>(v >> 8);
            p += 1;
            q += 2;
            continue;
        }
        // The junk byte is bits 8 to 15 of u: a byte of the value that the
        // compiler cannot take as constant keeps the four stores merged.
        store_u32(q, (u >> 12) | (((u >> 6) & 0x3F) << 8) | ((u << 16) & 0xFF3F0000u) |
                         0x008080E0u);
        p += 1;
        q += 3;
    }
    pp = p;
    qq = q;
}

}  // namespace

// A unit is written whole or not at all, and the first one that does not fit
// ends the call; after the fast loop, the last units are written one at a
// time with a room test for each, and the first of them overwrites the junk
// byte a fast loop may leave, so no byte at or past the final count is ever
// changed. The fast loop is encode_zone_u32, run in rounds of units whose
// longest forms fit in the room left, each round's units keeping every bound
// of encode_zone_u32; the rounds go on while the room left holds more than a
// few units.
size_t strutil::unicode::scalar::ucs2_to_utf8(const uint16_t *src, size_t srclen,
                                             unsigned char *dest, size_t destsize,
                                             size_t *consumed) noexcept {
    size_t i = 0;
    size_t o = 0;
    for (;;) {
        const size_t fit = srclen - i < (destsize - o) / 3 ? srclen - i : (destsize - o) / 3;
        if (fit <= 4) break;
        const uint16_t *p = src + i;
        unsigned char *q = dest + o;
        encode_zone_u32(p, src + i + (fit - 4), q);
        i = static_cast<size_t>(p - src);
        o = static_cast<size_t>(q - dest);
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
