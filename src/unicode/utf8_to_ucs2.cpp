#include <stddef.h>
#include <stdint.h>

#include "strutil/unicode.h"
#include "unicode/word.h"

namespace {

using strutil::unicode::byte_high_bits;
using strutil::unicode::load_bytes;
using strutil::unicode::lowest_marked_byte;
using strutil::unicode::word;
using strutil::unicode::word_bytes;

inline bool is_continuation(unsigned int b) noexcept {
    return (b & 0xC0) == 0x80;
}

inline uint16_t unit_of(unsigned int v) noexcept {
    return static_cast<uint16_t>(v);
}

}  // namespace

// The loop below is always idle (no sequence pending) at its top. Common
// forms are taken whole from there: ASCII a word at a time, and two- and
// three-byte sequences whose continuation bytes are all 10xxxxxx. Everything
// else runs the byte-by-byte repair rules from the lead byte until the
// decoder is idle again. While a sequence is pending no unit has been written
// since the output check at its lead byte, so that check covers its bytes.
//
// A sequence cut off by the end of the input is given back from its lead
// byte, whatever bytes 0xF0 to 0xFF were skipped inside it: decoding in
// pieces then yields the same units as one call.
extern "C" size_t zqclib_UTF8toUCS2(const unsigned char *src, size_t srclen,
                                    uint16_t *dest, size_t destcount,
                                    size_t *consumed) noexcept {
    size_t i = 0;
    size_t o = 0;
    while (i < srclen && o < destcount) {
        const unsigned int c = src[i];
        if (c < 0x80) {
            if (srclen - i >= word_bytes && destcount - o >= word_bytes) {
                const word m = load_bytes(src + i) & byte_high_bits;
                const size_t n = m == 0 ? word_bytes : lowest_marked_byte(m);
                for (size_t k = 0; k < n; ++k) dest[o + k] = src[i + k];
                i += n;
                o += n;
            } else {
                dest[o++] = unit_of(c);
                ++i;
            }
            continue;
        }
        if (c < 0xC0 || c >= 0xF0) {
            ++i;  // a stray continuation byte, or a byte that starts nothing
            continue;
        }
        const size_t left = srclen - i;
        if (c < 0xE0) {
            if (left >= 2 && is_continuation(src[i + 1])) {
                dest[o++] = unit_of(((c & 0x1F) << 6) | (src[i + 1] & 0x3F));
                i += 2;
                continue;
            }
        } else if (left >= 3) {
            const unsigned int c1 = src[i + 1];
            const unsigned int c2 = src[i + 2];
            if (((c1 << 8 | c2) & 0xC0C0) == 0x8080) {
                dest[o++] = unit_of(((c & 0x0F) << 12) | ((c1 & 0x3F) << 6) |
                                    (c2 & 0x3F));
                i += 3;
                continue;
            }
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
