// The scalar kernel of zqclib_UTF8toUCS2 on 32-bit words: the 32-bit ARM
// targets, with ARM's SIMD32 instructions, and a host build with
// STRUTIL_WORD_BITS=32, with their portable twins; it runs on every CPU of
// those targets that has no vector kernel. Compiled to nothing on 64-bit
// words (utf8_to_ucs2_word64.cpp).
#include "internal/target.h"

#if STRUTIL_WORD32

#include <stddef.h>
#include <stdint.h>

#include "internal/simd32.h"
#include "unicode/kernels.h"
#include "unicode/utf8_to_ucs2_step.h"
#include "unicode/utf8_units.h"
#include "unicode/word.h"

namespace {

using namespace strutil::unicode::decode;
using strutil::unicode::load_u32;
using strutil::unicode::store_u32;
namespace simd32 = strutil::internal::simd32;

// The unit of the two-byte sequence in the low two bytes of v.
inline uint16_t two_byte_unit(uint32_t v) noexcept {
    return unit_of(((v & 0x1F) << 6) | ((v >> 8) & 0x3F));
}

// Writes the four ASCII bytes of v as units at q: the even bytes and the
// odd bytes spread to 16-bit lanes, then interleaved.
inline void widen_ascii_u32(uint16_t *q, uint32_t v) noexcept {
    const uint32_t even = simd32::even_bytes(v);
    const uint32_t odd = simd32::odd_bytes(v);
    unsigned char *out = reinterpret_cast<unsigned char *>(q);
    store_u32(out, simd32::pack_low_halves(even, odd));
    store_u32(out + 4, simd32::pack_high_halves(even, odd));
}

// The fast loop of a 32-bit build, over the bytes before `end`, which has
// at least three readable bytes after it, writing at most one unit per byte
// taken. One character per step, told apart by the low bytes of one word:
// ASCII (whole words of it at once), a three- or two-byte sequence of
// 10xxxxxx continuation bytes, a byte the idle state ignores. Stops at end
// or before any other lead byte, idle either way.
inline void decode_zone_u32(const unsigned char *&pp, const unsigned char *end,
                            uint16_t *&qq) noexcept {
    const unsigned char *p = pp;
    uint16_t *q = qq;
    constexpr uint32_t high = 0x80808080u;
    while (p < end) {
        uint32_t v = load_u32(p);
        if ((v & 0x80) == 0) {
            if ((v & high) != 0) {
                *q++ = unit_of(v & 0xFF);
                p += 1;
                continue;
            }
            widen_ascii_u32(q, v);
            p += 4;
            q += 4;
            // A second word before the pairs: short runs end in it.
            if (p >= end) break;
            v = load_u32(p);
            if ((v & high) != 0) continue;
            widen_ascii_u32(q, v);
            p += 4;
            q += 4;
            while (p + 4 < end) {
                v = load_u32(p);
                const uint32_t v1 = load_u32(p + 4);
                if (((v | v1) & high) != 0) break;
                widen_ascii_u32(q, v);
                widen_ascii_u32(q + 4, v1);
                p += 8;
                q += 8;
            }
            continue;
        }
        if ((v & 0xC0C0F0) == 0x8080E0) {
            *q++ = three_byte_unit(v);
            p += 3;
            continue;
        }
        if ((v & 0xC0E0) == 0x80C0) {
            *q++ = two_byte_unit(v);
            p += 2;
            continue;
        }
        const unsigned int c = v & 0xFF;
        if (c >= 0xC0 && c < 0xF0) break;
        p += 1;  // a stray continuation byte, or one that starts nothing
    }
    pp = p;
    qq = q;
}

}  // namespace

// Every loop here starts idle at its top; general_step (utf8_to_ucs2_step.h)
// takes what the fast loop leaves. The fast loop is decode_zone_u32, run in
// rounds over as many bytes as there are units of room, each byte giving at
// most one unit; a round that stops short of its end has met a byte for
// the general step.
size_t strutil::unicode::scalar::utf8_to_ucs2(const unsigned char *src, size_t srclen,
                                             uint16_t *dest, size_t destcount,
                                             size_t *consumed) noexcept {
    size_t i = 0;
    size_t o = 0;
    for (;;) {
        for (;;) {
            const size_t room = destcount - o < srclen - i ? destcount - o : srclen - i;
            if (room < 8) break;
            const unsigned char *p = src + i;
            const unsigned char *end = p + (room - 3);
            uint16_t *q = dest + o;
            decode_zone_u32(p, end, q);
            i = static_cast<size_t>(p - src);
            o = static_cast<size_t>(q - dest);
            if (p < end) break;
        }
        if (!general_step(src, srclen, i, dest, destcount, o, consumed)) return o;
    }
}

#endif
