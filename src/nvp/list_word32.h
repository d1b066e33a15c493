// The list scanner's word primitives on 32-bit words: the 32-bit ARM
// targets, with ARM's SIMD32 instructions, and a host build with
// STRUTIL_WORD_BITS=32, with their portable twins (simd32.h). list_scan.cpp
// takes them when the build's word is 32 bits. Each byte is a lane; the
// tests are per-lane subtractions, plain and saturating, so that no lane
// mask needs a select and the scan's loop keeps its constants in registers.
#ifndef STRUTIL_NVP_LIST_WORD32_H
#define STRUTIL_NVP_LIST_WORD32_H

#include <stdint.h>

#include "internal/simd32.h"

namespace strutil::nvp::word32 {

using word = uint32_t;

inline constexpr word lanes(unsigned int byte) noexcept { return internal::simd32::lanes(byte); }

// Per lane, a - b, or 0 where b > a: uqsub8.
inline word saturating_sub8(word a, word b) noexcept {
#if STRUTIL_HAVE_SIMD32
    return static_cast<word>(__uqsub8(a, b));
#else
    using namespace internal::simd32;
    return pick_ge(a, b, sub8(a, b), 0);
#endif
}

// The bytes of a word that the scanner must look at.
struct Classes {
    word delims;  // bit 0 of each lane that holds `;` or `=`
    word odd;     // not 0 in each lane outside 0x21..0x7E: white space in
                  // some locale, or NUL
};

class Classifier {
public:
    Classes operator()(word w) const noexcept {
        using internal::simd32::sub8;
        // b - 0x3B is 0 for `;`, 1 for `<` and 2 for `=`; 3 less that,
        // saturated, is odd for `;` and `=` only.
        const word delims = saturating_sub8(three_, sub8(w, semi_)) & one_;
        return {delims, saturating_sub8(graph_, w) | saturating_sub8(w, tilde_)};
    }

private:
    word semi_ = lanes(0x3B), three_ = lanes(3), one_ = lanes(1);
    word graph_ = lanes(0x21), tilde_ = lanes(0x7E);
};

}  // namespace strutil::nvp::word32

#endif  // STRUTIL_NVP_LIST_WORD32_H
