// The byte-at-a-time step of utf8_validate: the test of one sequence led by
// a byte that is not ASCII, and the plain loop over a text that uses it.
// The scalar kernel runs it on the last bytes of every text and on short
// ones, and the vector kernels inline it for texts too short for their
// registers; it lives in an unnamed namespace so that each kernel's file
// compiles its own copy for its own instruction set.
#ifndef STRUTIL_UNICODE_UTF8_VALIDATE_STEP_H
#define STRUTIL_UNICODE_UTF8_VALIDATE_STEP_H

#include <stddef.h>

#include "unicode/trail_count.h"

namespace strutil::unicode {
namespace {

inline bool is_continuation(unsigned int b) noexcept { return (b & 0xC0) == 0x80; }

// Whether the left bytes at p, led by a byte that is not ASCII, begin with
// a whole, well-formed sequence.
inline bool valid_sequence(const unsigned char *p, size_t left) noexcept {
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

// 1 when the bytes from p to end are well-formed, else 0, a character at a
// time.
inline int validate_bytes(const unsigned char *p, const unsigned char *end) noexcept {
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

}  // namespace
}  // namespace strutil::unicode

#endif  // STRUTIL_UNICODE_UTF8_VALIDATE_STEP_H
