// The list scanner's word primitives on 64-bit words: the 64-bit targets
// (x86-64, AArch64) unless STRUTIL_WORD_BITS=32. list_scan.cpp takes them
// when the build's word is 64 bits. Each byte is classified by additions
// that cannot carry out of it (every byte is split into its low seven bits
// and its high bit first), so a class mask holds bit 7 of exactly the bytes
// of the class.
#ifndef STRUTIL_NVP_LIST_WORD64_H
#define STRUTIL_NVP_LIST_WORD64_H

#include <stdint.h>

namespace strutil::nvp::word64 {

using word = uint64_t;

inline constexpr word lanes(unsigned int byte) noexcept { return byte * 0x0101010101010101u; }

// The bytes of a word that the scanner must look at, as bit 7 of each lane.
struct Classes {
    word delims;  // 0x3B to 0x3D: `;`, `<` and `=` (the scan skips `<`)
    word odd;     // outside 0x21..0x7E: white space in some locale, or NUL
};

struct Classifier {
    constexpr Classifier() noexcept = default;
    Classes operator()(word w) const noexcept {
        constexpr word high = lanes(0x80), low7 = lanes(0x7F);
        // low + (0x80 - c) reaches bit 7 exactly where low >= c; the byte's own
        // high bit then rules out the bytes from 128 up.
        const word low = w & low7;
        const word from_semi = low + lanes(0x80 - 0x3B);
        const word past_equals = low + lanes(0x80 - 0x3E);
        const word graph_from = low + lanes(0x80 - 0x21);
        const word del = low + lanes(0x80 - 0x7F);
        return {from_semi & ~past_equals & ~w & high, (w | del | ~graph_from) & high};
    }
};

}  // namespace strutil::nvp::word64

#endif  // STRUTIL_NVP_LIST_WORD64_H
