// The exact form of one unit in the UCS-2 to UTF-8 encoder's scalar
// kernels, the same for both word widths (ucs2_to_utf8_word64.cpp,
// ucs2_to_utf8_word32.cpp).
#ifndef STRUTIL_UNICODE_UCS2_UNITS_H
#define STRUTIL_UNICODE_UCS2_UNITS_H

#include <stddef.h>
#include <stdint.h>

namespace strutil::unicode::encode {

// Writes the encoding of u at p, which has room for it; returns its length.
inline size_t put_unit(unsigned char *p, uint32_t u) noexcept {
    if (u < 0x80) {
        p[0] = static_cast<unsigned char>(u);
        return 1;
    }
    if (u < 0x800) {
        p[0] = static_cast<unsigned char>(0xC0 | (u >> 6));
        p[1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
        return 2;
    }
    p[0] = static_cast<unsigned char>(0xE0 | (u >> 12));
    p[1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
    p[2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
    return 3;
}

}  // namespace strutil::unicode::encode

#endif  // STRUTIL_UNICODE_UCS2_UNITS_H
