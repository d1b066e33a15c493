// Pieces of the UTF-8 decoder's scalar kernels shared by both word widths
// (utf8_to_ucs2_word64.cpp, utf8_to_ucs2_word32.cpp): the continuation-byte
// test and the units of whole three-byte sequences.
#ifndef STRUTIL_UNICODE_UTF8_UNITS_H
#define STRUTIL_UNICODE_UTF8_UNITS_H

#include <stdint.h>

namespace strutil::unicode::decode {

inline bool is_continuation(unsigned int b) noexcept {
    return (b & 0xC0) == 0x80;
}

inline uint16_t unit_of(unsigned int v) noexcept {
    return static_cast<uint16_t>(v);
}

// The unit of the three-byte sequence in the low three bytes of v, lead
// byte lowest. The lead's payload is shifted to the unit's top four bits,
// its 1110 above them falls out of the 16 bits of the unit: no mask.
inline uint16_t three_byte_unit(uint32_t v) noexcept {
    return unit_of((v << 12) | ((v >> 2) & 0xFC0) | ((v >> 16) & 0x3F));
}

}  // namespace strutil::unicode::decode

#endif  // STRUTIL_UNICODE_UTF8_UNITS_H
