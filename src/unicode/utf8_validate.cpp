#include <stddef.h>

#include "strutil/unicode.h"
#include "unicode/trail_count.h"
#include "unicode/word.h"

namespace {

using strutil::unicode::byte_high_bits;
using strutil::unicode::load_bytes;
using strutil::unicode::lowest_marked_byte;
using strutil::unicode::utf8_trail_count;
using strutil::unicode::word;
using strutil::unicode::word_bytes;

inline bool is_continuation(unsigned int b) noexcept {
    return (b & 0xC0) == 0x80;
}

// The index of the first byte at or after i that is not ASCII, or len.
// Reads only bytes below len.
size_t skip_ascii(const unsigned char *s, size_t i, size_t len) noexcept {
    for (;;) {
        if (len - i < word_bytes) {
            while (i < len && s[i] < 0x80) ++i;
            return i;
        }
        const word m = load_bytes(s + i) & byte_high_bits;
        if (m != 0) return i + lowest_marked_byte(m);
        i += word_bytes;
        while (len - i >= 4 * word_bytes) {
            const word w0 = load_bytes(s + i);
            const word w1 = load_bytes(s + i + word_bytes);
            const word w2 = load_bytes(s + i + 2 * word_bytes);
            const word w3 = load_bytes(s + i + 3 * word_bytes);
            if (((w0 | w1) & byte_high_bits) != 0 ||
                ((w2 | w3) & byte_high_bits) != 0)
                break;
            i += 4 * word_bytes;
        }
    }
}

// Whether the sequence led by s[i], a byte 0xC0 to 0xFF, is whole within len
// and well-formed.
bool valid_sequence(const unsigned char *s, size_t i, size_t len) noexcept {
    const unsigned int c = s[i];
    const size_t n = utf8_trail_count[c];
    if (len - i - 1 < n) return false;
    const unsigned int c1 = s[i + 1];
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
        if (!is_continuation(s[i + k])) return false;
    return true;
}

}  // namespace

// Two- and three-byte sequences are checked whole in one step each; longer
// ones go through the table. Every defect ends the scan with 0.
extern "C" int utf8_validate(const unsigned char *s, size_t len) noexcept {
    size_t i = 0;
    while (i < len) {
        const unsigned int c = s[i];
        if (c < 0x80) {
            i = skip_ascii(s, i + 1, len);
            continue;
        }
        const size_t left = len - i;
        if (c >= 0xC2 && c < 0xE0) {
            if (left < 2 || !is_continuation(s[i + 1])) return 0;
            i += 2;
            continue;
        }
        if ((c & 0xF0) == 0xE0 && left >= 3) {
            const unsigned int c1 = s[i + 1];
            const unsigned int c2 = s[i + 2];
            if (((c1 << 8 | c2) & 0xC0C0) != 0x8080) return 0;
            if (c == 0xE0 && c1 < 0xA0) return 0;
            i += 3;
            continue;
        }
        if (c < 0xC0 || !valid_sequence(s, i, len)) return 0;
        i += static_cast<size_t>(utf8_trail_count[c]) + 1;
    }
    return 1;
}
