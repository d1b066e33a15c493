// Character classes of the current locale, taken by a byte's unsigned value,
// for the groups that call the C library, on every target.
// `char` is unsigned on ARM and signed on x86-64; converting first makes
// bytes 128..255 classify the same on both.
#ifndef STRUTIL_INTERNAL_CTYPE_H
#define STRUTIL_INTERNAL_CTYPE_H

#include <ctype.h>

namespace strutil::internal {

inline unsigned char byte_of(char c) noexcept {
    return static_cast<unsigned char>(c);
}

inline bool is_space(char c) noexcept { return isspace(byte_of(c)) != 0; }
inline bool is_digit(char c) noexcept { return isdigit(byte_of(c)) != 0; }
inline bool is_xdigit(char c) noexcept { return isxdigit(byte_of(c)) != 0; }

}  // namespace strutil::internal

#endif  // STRUTIL_INTERNAL_CTYPE_H
