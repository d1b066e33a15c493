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

// ---- 32-bit values, on every target ----------------------------------------

// The number of bits of x up to its highest set bit; 1 for 0, so that 0 is
// written as one digit. One clz on both targets.
inline unsigned int significant_bits(uint32_t x) noexcept {
    return 32u - static_cast<unsigned int>(__builtin_clz(x | 1u));
}

}  // namespace strutil::internal

#endif  // STRUTIL_INTERNAL_BITS_H
