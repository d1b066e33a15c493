// Word-at-a-time helpers for the Unicode group: a word is a uintptr_t, four
// bytes on the 32-bit target and eight on a 64-bit host. Words are assembled
// from bytes, so no alignment is assumed and no library routine is called;
// the compiler turns the assembly into one load where the target allows it.
#ifndef STRUTIL_UNICODE_WORD_H
#define STRUTIL_UNICODE_WORD_H

#include <stddef.h>
#include <stdint.h>

namespace strutil::unicode {

using word = uintptr_t;

inline constexpr size_t word_bytes = sizeof(word);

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

// For a nonzero m whose set bits are among byte_high_bits, the index of the
// lowest byte holding a set bit, that is of the first byte of the word that
// is not ASCII. Isolating the lowest bit and multiplying by a ramp of byte
// values puts that index in the top byte; no bit-scan instruction is needed.
inline size_t lowest_marked_byte(word m) noexcept {
    const word low = m & (~m + 1);
    word ramp = 0;
    for (size_t k = 0; k < word_bytes; ++k)
        ramp |= static_cast<word>(word_bytes - 1 - k) << (8 * k);
    return static_cast<size_t>(((low >> 7) * ramp) >> (8 * (word_bytes - 1)));
}

}  // namespace strutil::unicode

#endif  // STRUTIL_UNICODE_WORD_H
