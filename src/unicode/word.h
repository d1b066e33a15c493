// Word-at-a-time helpers for the Unicode group, in the word of the build
// (internal/target.h): four bytes on the 32-bit target, eight on a 64-bit
// host. Words are assembled from bytes and stored as bytes, so no alignment
// is assumed and no library routine is called; the compiler turns each into
// one load or store where the target allows unaligned access.
#ifndef STRUTIL_UNICODE_WORD_H
#define STRUTIL_UNICODE_WORD_H

#include <stddef.h>
#include <stdint.h>

#include "internal/bits.h"
#include "internal/target.h"

namespace strutil::unicode {

using strutil::internal::word;
using strutil::internal::word_bytes;

// The high bit of every byte: set in a byte that is not ASCII.
inline constexpr word byte_high_bits =
    static_cast<word>(~static_cast<word>(0) / 0xFF) * 0x80;

// Shift counts for the upper half of a 64-bit word; on a 32-bit word these
// terms are never used, and the modulo keeps the dead code well-defined.
inline constexpr unsigned int shift(unsigned int bits) noexcept {
    return bits % (8 * sizeof(word));
}

// The bytes p[0] .. p[word_bytes - 1], p[k] in bits 8k to 8k + 7. The fields
// are disjoint, so the sum is their bitwise or; written out as a sum because
// GCC merges exactly this form into one load, whereas an or-chain gets mixed
// with the ors of neighbouring words and stays byte loads.
inline word load_bytes(const unsigned char *p) noexcept {
    const word low = static_cast<word>(p[0]) + (static_cast<word>(p[1]) << 8) +
                     (static_cast<word>(p[2]) << 16) +
                     (static_cast<word>(p[3]) << 24);
    if constexpr (word_bytes == 4) {
        return low;
    } else {
        return low + (static_cast<word>(p[4]) << shift(32)) +
               (static_cast<word>(p[5]) << shift(40)) +
               (static_cast<word>(p[6]) << shift(48)) +
               (static_cast<word>(p[7]) << shift(56));
    }
}

// Four bytes at p, p[k] in bits 8k to 8k + 7, on any build.
inline uint32_t load_u32(const unsigned char *p) noexcept {
    return static_cast<uint32_t>(p[0]) + (static_cast<uint32_t>(p[1]) << 8) +
           (static_cast<uint32_t>(p[2]) << 16) + (static_cast<uint32_t>(p[3]) << 24);
}

// Stores the four bytes of v at p, byte k of v at p[k]; one store on a
// target with unaligned stores.
inline void store_u32(unsigned char *p, uint32_t v) noexcept {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// For a nonzero m whose set bits are among byte_high_bits, the index of the
// lowest byte holding a set bit, that is of the first byte of the word that
// is not ASCII.
inline size_t lowest_marked_byte(word m) noexcept {
    return strutil::internal::lowest_set_byte(m);
}

}  // namespace strutil::unicode

#endif  // STRUTIL_UNICODE_WORD_H
