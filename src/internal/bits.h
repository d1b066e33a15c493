// Bit scans on a word. Both targets have them as single instructions
// (x86-64 bsf/bsr; ARMv7 rbit + clz and clz), so no libgcc helper is called;
// only the word width of the build is used, never a 64-bit scan on ARM.
#ifndef STRUTIL_INTERNAL_BITS_H
#define STRUTIL_INTERNAL_BITS_H

#include "internal/target.h"

namespace strutil::internal {

// The index of the lowest set bit of x, which must not be 0.
inline unsigned int lowest_set_bit(word x) noexcept {
    if constexpr (word32)
        return static_cast<unsigned int>(__builtin_ctz(static_cast<uint32_t>(x)));
    else
        return static_cast<unsigned int>(__builtin_ctzll(x));
}

// The index of the highest set bit of x, which must not be 0.
inline unsigned int highest_set_bit(word x) noexcept {
    if constexpr (word32)
        return 31u - static_cast<unsigned int>(__builtin_clz(static_cast<uint32_t>(x)));
    else
        return 63u - static_cast<unsigned int>(__builtin_clzll(x));
}

// For a nonzero x, the index of the lowest byte of x that has a bit set.
inline size_t lowest_set_byte(word x) noexcept { return lowest_set_bit(x) / 8; }

}  // namespace strutil::internal

#endif  // STRUTIL_INTERNAL_BITS_H
