// The scalar kernel of utf8_validate: portable C++ on the build's words
// (word.h), run on every target and on CPUs without a vector kernel; one
// path for both word widths.
#include <stddef.h>

#include "unicode/kernels.h"
#include "unicode/trail_count.h"
#include "unicode/word.h"

namespace {

using strutil::unicode::byte_high_bits;
using strutil::unicode::load_bytes;
using strutil::unicode::lowest_marked_byte;
using strutil::unicode::utf8_trail_count;
using strutil::unicode::word;
using strutil::unicode::word_bytes;

// Bytes of ASCII tested together in a run: four words.
constexpr size_t run_bytes = 4 * word_bytes;

inline bool is_continuation(unsigned int b) noexcept {
    return (b & 0xC0) == 0x80;
}

// Whether the left bytes at p, led by a byte that is not ASCII, begin with
// a whole, well-formed sequence.
bool valid_sequence(const unsigned char *p, size_t left) noexcept {
    const unsigned int c = p[0];
    if (c < 0xC0) return false;
    const size_t n = utf8_trail_count[c];
    if (left - 1 < n) return false;
    const unsigned int c1 = p[1];
    if (!is_continuation(c1)) return false;
    switch (n) {
    case 1:
        if ((c & 0x3E) == 0) return false;
        break;
    case 2:
        if (c == 0xE0 && (c1 & 0x20) == 0) return false;
        break;
    case 3:
        if (c == 0xF0 && (c1 & 0x30) == 0) return false;
        break;
    case 4:
        if (c == 0xF8 && (c1 & 0x38) == 0) return false;
        break;
    default:
        if (c >= 0xFE) return false;
        if (c == 0xFC && (c1 & 0x3C) == 0) return false;
        break;
    }
    for (size_t k = 2; k <= n; ++k)
        if (!is_continuation(p[k])) return false;
    return true;
}

}  // namespace

// In a text of at least run_bytes bytes, while a word's bytes are left, one
// word read at a character tells it apart by its low bytes: ASCII (skipped
// word by word), a whole two-, three- or four-byte sequence checked in one
// step, anything else the general test of one sequence. The last bytes,
// fewer than a word, and the bytes of a shorter text take the general test
// for every character that is not ASCII. Every defect ends the scan with 0.
int strutil::unicode::scalar::utf8_validate(const unsigned char *s, size_t len) noexcept {
    const unsigned char *p = s;
    const unsigned char *const end = s + len;
    if (len >= run_bytes) {
        // Past these, fewer than a word or a run of bytes are left.
        const unsigned char *const word_stop = end - (word_bytes - 1);
        const unsigned char *const run_stop = end - (run_bytes - 1);
        while (p < word_stop) {
            const word v = load_bytes(p);
            if ((v & 0x80) == 0) {
                const word m = v & byte_high_bits;
                if (m != 0) {
                    p += lowest_marked_byte(m);
                    continue;
                }
                p += word_bytes;
                if (p >= word_stop) break;
                const word m1 = load_bytes(p) & byte_high_bits;
                if (m1 != 0) {
                    p += lowest_marked_byte(m1);
                    continue;
                }
                p += word_bytes;
                while (p < run_stop) {
                    const word w0 = load_bytes(p);
                    const word w1 = load_bytes(p + word_bytes);
                    const word w2 = load_bytes(p + 2 * word_bytes);
                    const word w3 = load_bytes(p + 3 * word_bytes);
                    if (((w0 | w1 | w2 | w3) & byte_high_bits) != 0) break;
                    p += run_bytes;
                }
                continue;
            }
            // 110xxxxx 10xxxxxx, not C0 or C1.
            if ((v & 0xC0E0) == 0x80C0) {
                if ((v & 0x1E) == 0) return 0;
                p += 2;
                continue;
            }
            // 1110xxxx 10xxxxxx 10xxxxxx, not E0 followed by 0x80 to 0x9F.
            if ((v & 0xC0C0F0) == 0x8080E0) {
                if ((v & 0x200F) == 0) return 0;
                p += 3;
                continue;
            }
            // 11110xxx and three continuation bytes, not F0 followed by 0x80
            // to 0x8F.
            if ((v & 0xC0C0C0F8) == 0x808080F0) {
                if ((v & 0x3007) == 0) return 0;
                p += 4;
                continue;
            }
            if (!valid_sequence(p, static_cast<size_t>(end - p))) return 0;
            p += static_cast<size_t>(utf8_trail_count[*p]) + 1;
        }
    }
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        if (!valid_sequence(p, static_cast<size_t>(end - p))) return 0;
        p += static_cast<size_t>(utf8_trail_count[*p]) + 1;
    }
    return 1;
}
