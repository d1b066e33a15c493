// Word-at-a-time helpers for the Unicode group: a word is a uintptr_t, four
// bytes on the 32-bit target and eight on a 64-bit host. Words are assembled
// from bytes or units, so no alignment is assumed and no library routine is
// called; the compiler turns the assembly into plain loads where the target
// allows them.
#ifndef STRUTIL_UNICODE_WORD_H
#define STRUTIL_UNICODE_WORD_H

#include <stddef.h>
#include <stdint.h>

namespace strutil::unicode {

using word = uintptr_t;

inline constexpr size_t word_bytes = sizeof(word);
inline constexpr size_t word_units = sizeof(word) / 2;

// b in every byte of a word.
inline constexpr word byte_repeat(unsigned char b) noexcept {
    return static_cast<word>(~static_cast<word>(0) / 0xFF) * b;
}

// The high bit of every byte: set in a byte that is not ASCII.
inline constexpr word byte_high_bits = byte_repeat(0x80);

// The bits 7 to 15 of every 16-bit lane: some set in a unit above 0x7F.
inline constexpr word unit_high_bits =
    static_cast<word>(~static_cast<word>(0) / 0xFFFF) * 0xFF80;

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

// The units p[0] .. p[word_units - 1], p[k] in bits 16k to 16k + 15.
inline word load_units(const uint16_t *p) noexcept {
    const word low =
        static_cast<word>(p[0]) + (static_cast<word>(p[1]) << 16);
    if constexpr (word_units == 2) {
        return low;
    } else {
        return low + (static_cast<word>(p[2]) << shift(32)) +
               (static_cast<word>(p[3]) << shift(48));
    }
}

// Writes the low N bytes of w to p[0] .. p[N - 1], byte k of w to p[k]; GCC
// merges the stores into one where the target allows it.
template <size_t N>
inline void store_bytes(unsigned char *p, word w) noexcept {
    static_assert(N <= word_bytes);
    for (size_t k = 0; k < N; ++k) p[k] = static_cast<unsigned char>(w >> (8 * k));
}

// Writes the word_units 16-bit lanes of w to p[0] .. p[word_units - 1].
// Written out: GCC merges these stores into one, but not those of a loop.
inline void store_units(uint16_t *p, word w) noexcept {
    p[0] = static_cast<uint16_t>(w);
    p[1] = static_cast<uint16_t>(w >> 16);
    if constexpr (word_units == 4) {
        p[2] = static_cast<uint16_t>(w >> shift(32));
        p[3] = static_cast<uint16_t>(w >> shift(48));
    }
}

// The low word_units bytes of w, byte k moved to the 16-bit lane k.
inline word widen_low_bytes(word w) noexcept {
    if constexpr (word_bytes == 4) {
        const word x = w & 0xFFFF;
        return (x | x << 8) & 0x00FF00FF;
    } else {
        word x = w & 0xFFFFFFFF;
        x = (x | x << shift(16)) & static_cast<word>(0x0000FFFF0000FFFF);
        return (x | x << 8) & static_cast<word>(0x00FF00FF00FF00FF);
    }
}

// For lanes that each hold a value below 0x100: lane k moved to byte k, so
// that the low word_units bytes hold the lanes as bytes.
inline word pack_units(word w) noexcept {
    if constexpr (word_bytes == 4) {
        return (w | w >> 8) & 0xFFFF;
    } else {
        const word x = (w | w >> 8) & static_cast<word>(0x0000FFFF0000FFFF);
        return (x | x >> shift(16)) & 0xFFFFFFFF;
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
