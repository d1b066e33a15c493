#include <stddef.h>
#include <stdint.h>

#include "internal/simd32.h"
#include "strutil/unicode.h"
#include "unicode/kernels.h"
#include "unicode/word.h"

namespace {

using strutil::unicode::load_bytes;
using strutil::unicode::load_u32;
using strutil::unicode::shift;
using strutil::unicode::store_u32;
using strutil::unicode::word;
using strutil::unicode::word32;
using strutil::unicode::word_bytes;
namespace simd32 = strutil::internal::simd32;

// ASCII bytes converted together: two words.
constexpr size_t block_bytes = 2 * word_bytes;

// Input bytes and units of room that the fast loop needs to run.
constexpr size_t zone_bytes = 4 * block_bytes;

inline bool is_continuation(unsigned int b) noexcept {
    return (b & 0xC0) == 0x80;
}

inline uint16_t unit_of(unsigned int v) noexcept {
    return static_cast<uint16_t>(v);
}

// The unit of the three-byte sequence in the low three bytes of w, lead
// byte lowest. The lead's payload is shifted to the unit's top four bits,
// its 1110 above them falls out of the 16 bits of the unit: no mask.
inline uint16_t three_byte_unit(word w) noexcept {
    const uint32_t v = static_cast<uint32_t>(w);
    return unit_of((v << 12) | ((v >> 2) & 0xFC0) | ((v >> 16) & 0x3F));
}

// The unit of the two-byte sequence in the low two bytes of v.
inline uint16_t two_byte_unit(uint32_t v) noexcept {
    return unit_of(((v & 0x1F) << 6) | ((v >> 8) & 0x3F));
}

// Converts the block_bytes bytes at p to units at q if all of them are
// ASCII, and tells whether it did. The bytes are staged in a local copy and
// tested with a plain or: in that form the compiler keeps the bytes in one
// vector register and widens them there where the target has vector
// registers, and reads each byte once elsewhere.
inline bool widen_ascii_block(const unsigned char *p, uint16_t *q) noexcept {
    unsigned char staged[block_bytes];
    for (size_t k = 0; k < block_bytes; ++k) staged[k] = p[k];
    unsigned int any = 0;
    for (size_t k = 0; k < block_bytes; ++k) any |= staged[k];
    if (any >= 0x80) return false;
    for (size_t k = 0; k < block_bytes; ++k) q[k] = staged[k];
    return true;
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

// Every loop here starts idle (no sequence pending) at its top.
//
// On a 32-bit word the fast loop is decode_zone_u32, run in rounds over as
// many bytes as there are units of room. On a 64-bit word it runs while
// zone_bytes input bytes and as many units of room are left. A byte yields
// at most one unit, so neither the end of the input nor the output check
// can fall inside the bytes it reads: a block of ASCII is converted at
// once, and otherwise the characters that start in the zone before its last
// word are decoded without those tests: ASCII, two- and three-byte
// sequences of 10xxxxxx continuation bytes (two three-byte ones at a time
// where they follow each other), and the bytes that the idle state ignores.
// A lead byte followed by anything else leaves the work to the general
// step.
//
// The general step takes one character from the idle state with every test:
// an ASCII byte, an ignored byte, or a sequence run through the repair rules
// until the decoder is idle again. While a sequence is pending no unit has
// been written since the output check at its lead byte, so that check covers
// its bytes. A sequence cut off by the end of the input is given back from
// its lead byte, whatever bytes 0xF0 to 0xFF were skipped inside it:
// decoding in pieces then yields the same units as one call.
size_t strutil::unicode::scalar::utf8_to_ucs2(const unsigned char *src, size_t srclen,
                                             uint16_t *dest, size_t destcount,
                                             size_t *consumed) noexcept {
    size_t i = 0;
    size_t o = 0;
    for (;;) {
        if (word32) {
            // Rounds over as many bytes as there are units of room, each
            // byte giving at most one unit; a round that stops short of its
            // end has met a byte for the general step.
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
        }
        while (!word32 && srclen - i >= zone_bytes && destcount - o >= zone_bytes) {
            if (widen_ascii_block(src + i, dest + o)) {
                i += block_bytes;
                o += block_bytes;
                continue;
            }
            const size_t limit = i + zone_bytes - word_bytes;
            while (i < limit) {
                const unsigned int c = src[i];
                if (c < 0x80) {
                    dest[o++] = unit_of(c);
                    i += 1;
                    continue;
                }
                if constexpr (word_bytes == 8) {
                    // Two three-byte sequences in a row, tested at once.
                    const word w = load_bytes(src + i);
                    if ((w & static_cast<word>(0xC0C0F0C0C0F0)) ==
                        static_cast<word>(0x8080E08080E0)) {
                        dest[o] = three_byte_unit(w);
                        dest[o + 1] = three_byte_unit(w >> shift(24));
                        o += 2;
                        i += 6;
                        continue;
                    }
                }
                const unsigned int c1 = src[i + 1];
                const unsigned int c2 = src[i + 2];
                if ((c & 0xF0) == 0xE0 && ((c1 << 8 | c2) & 0xC0C0) == 0x8080) {
                    dest[o++] = unit_of(((c & 0x0F) << 12) | ((c1 & 0x3F) << 6) |
                                        (c2 & 0x3F));
                    i += 3;
                    continue;
                }
                if ((c & 0xE0) == 0xC0 && is_continuation(c1)) {
                    dest[o++] = unit_of(((c & 0x1F) << 6) | (c1 & 0x3F));
                    i += 2;
                    continue;
                }
                if (c < 0xC0 || c >= 0xF0) {
                    i += 1;  // a stray continuation byte, or one that starts nothing
                    continue;
                }
                break;
            }
            if (i < limit) break;
        }

        if (i == srclen || o == destcount) break;
        const unsigned int c = src[i];
        if (c < 0x80) {
            dest[o++] = unit_of(c);
            ++i;
            continue;
        }
        if (c < 0xC0 || c >= 0xF0) {
            ++i;  // a stray continuation byte, or a byte that starts nothing
            continue;
        }
        // The repair rules: a space is a continuation byte here, bytes 0xF0
        // to 0xFF are skipped, and an ASCII or lead byte drops the sequence
        // and is read again from the idle state.
        const size_t lead = i;
        unsigned int unit = c < 0xE0 ? (c & 0x1F) : (c & 0x0F);
        unsigned int pending = c < 0xE0 ? 1 : 2;
        ++i;
        for (;;) {
            if (i == srclen) {
                *consumed = lead;
                return o;
            }
            unsigned int b = src[i];
            if (b == 0x20) b = 0xA0;
            if (is_continuation(b)) {
                unit = (unit << 6) | (b & 0x3F);
                ++i;
                if (--pending == 0) {
                    dest[o++] = unit_of(unit);
                    break;
                }
            } else if (b >= 0xF0) {
                ++i;
            } else {
                break;
            }
        }
    }
    *consumed = i;
    return o;
}

#if STRUTIL_KERNELS_CHOSEN_AT_RUN_TIME
constinit strutil::unicode::decode_kernel *strutil::unicode::chosen::utf8_to_ucs2 =
    strutil::unicode::scalar::utf8_to_ucs2;
#endif

extern "C" size_t zqclib_UTF8toUCS2(const unsigned char *src, size_t srclen,
                                    uint16_t *dest, size_t destcount,
                                    size_t *consumed) noexcept {
    return strutil::unicode::active::utf8_to_ucs2(src, srclen, dest, destcount, consumed);
}
