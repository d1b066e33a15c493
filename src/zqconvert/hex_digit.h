// The hexadecimal codecs of the conversion group one character at a time,
// on every target: the reference that every many-character codec is proven
// equal to, and the tail of every byte codec. They compute by range tests
// and additions, with no table, and take every character by its unsigned
// byte value.
#ifndef STRUTIL_ZQCONVERT_HEX_DIGIT_H
#define STRUTIL_ZQCONVERT_HEX_DIGIT_H

#include "internal/ctype.h"

namespace strutil::zqconvert {

// The value of a hexadecimal digit of either case, 0 to 15; 0 for every
// other character, the terminator included.
inline unsigned char hex2nibble(char c) noexcept {
    const unsigned char b = internal::byte_of(c);
    if (b >= '0' && b <= '9') return static_cast<unsigned char>(b - '0');
    if (b >= 'a' && b <= 'f') return static_cast<unsigned char>(b - 'a' + 10);
    if (b >= 'A' && b <= 'F') return static_cast<unsigned char>(b - 'A' + 10);
    return 0;
}

// The upper-case digit for v, which must be 0 to 15: '0' to '9', 'A' to 'F'.
inline int nibble2hex(int v) noexcept { return v < 10 ? v + 48 : v + 55; }

}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_HEX_DIGIT_H
