// The scalar kernel of zqclib_UTF8toUCS2 on 64-bit words: every 64-bit
// host and AArch64, on every CPU without a vector kernel. Compiled to
// nothing on 32-bit words (utf8_to_ucs2_word32.cpp).
#include "internal/target.h"

#if !STRUTIL_WORD32

#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"
#include "unicode/utf8_to_ucs2_step.h"
#include "unicode/utf8_units.h"
#include "unicode/word.h"

namespace {

using namespace strutil::unicode::decode;
using strutil::unicode::load_bytes;
using strutil::unicode::word;
using strutil::unicode::word_bytes;

// ASCII bytes converted together: two words.
constexpr size_t block_bytes = 2 * word_bytes;

// Input bytes and units of room that the fast loop needs to run.
constexpr size_t zone_bytes = 4 * block_bytes;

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

}  // namespace

// Every loop here starts idle at its top; general_step (utf8_to_ucs2_step.h)
// takes what the fast loop leaves. The fast loop runs while zone_bytes
// input bytes and as many units of room are left. A byte yields at most one
// unit, so neither the end of the input nor the output check can fall
// inside the bytes it reads: a block of ASCII is converted at once, and
// otherwise the characters that start in the zone before its last word are
// decoded without those tests: ASCII, two- and three-byte sequences of
// 10xxxxxx continuation bytes (two three-byte ones at a time where they
// follow each other), and the bytes that the idle state ignores. It stops
// at any other lead byte.
size_t strutil::unicode::scalar::utf8_to_ucs2(const unsigned char *src, size_t srclen,
                                             uint16_t *dest, size_t destcount,
                                             size_t *consumed) noexcept {
    size_t i = 0;
    size_t o = 0;
    for (;;) {
        while (srclen - i >= zone_bytes && destcount - o >= zone_bytes) {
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
                // Two three-byte sequences in a row, tested at once.
                const word w = load_bytes(src + i);
                if ((w & static_cast<word>(0xC0C0F0C0C0F0)) == static_cast<word>(0x8080E08080E0)) {
                    dest[o] = three_byte_unit(static_cast<uint32_t>(w));
                    dest[o + 1] = three_byte_unit(static_cast<uint32_t>(w >> 24));
                    o += 2;
                    i += 6;
                    continue;
                }
                const unsigned int c1 = src[i + 1];
                const unsigned int c2 = src[i + 2];
                if ((c & 0xF0) == 0xE0 && ((c1 << 8 | c2) & 0xC0C0) == 0x8080) {
                    dest[o++] = unit_of(((c & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F));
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
        if (!general_step(src, srclen, i, dest, destcount, o, consumed)) return o;
    }
}

#endif
