// The general step of the UTF-8 decoder's scalar kernels, the same for
// both word widths (utf8_to_ucs2_word64.cpp, utf8_to_ucs2_word32.cpp).
#ifndef STRUTIL_UNICODE_UTF8_TO_UCS2_STEP_H
#define STRUTIL_UNICODE_UTF8_TO_UCS2_STEP_H

#include <stddef.h>
#include <stdint.h>

#include "unicode/utf8_units.h"

namespace strutil::unicode::decode {

// Takes one character from the idle state at src[i], with every test: an
// ASCII byte, an ignored byte, or a sequence run through the repair rules
// until the decoder is idle again, and tells whether the call goes on.
// While a sequence is pending no unit has been written since the output
// check at its lead byte, so that check covers its bytes. When the call is
// over it has stored *consumed: i once the input or the room is used up,
// the lead byte's index when the input ends inside a sequence, whatever
// bytes 0xF0 to 0xFF were skipped inside it, so that decoding in pieces
// yields the same units as one call.
inline bool general_step(const unsigned char *src, size_t srclen, size_t &i, uint16_t *dest,
                         size_t destcount, size_t &o, size_t *consumed) noexcept {
    if (i == srclen || o == destcount) {
        *consumed = i;
        return false;
    }
    const unsigned int c = src[i];
    if (c < 0x80) {
        dest[o++] = unit_of(c);
        ++i;
        return true;
    }
    if (c < 0xC0 || c >= 0xF0) {
        ++i;  // a stray continuation byte, or a byte that starts nothing
        return true;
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
            return false;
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
    return true;
}

}  // namespace strutil::unicode::decode

#endif  // STRUTIL_UNICODE_UTF8_TO_UCS2_STEP_H
