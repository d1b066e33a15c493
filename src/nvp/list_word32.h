// The list scanner's word primitives on 32-bit words: the 32-bit ARM
// targets, with ARM's SIMD32 instructions, and a host build with
// STRUTIL_WORD_BITS=32, with their portable twins (simd32.h). list_scan.cpp
// takes them when the build's word is 32 bits. Each byte is a lane; each
// class test is one per-lane subtraction whose borrows select 0x80 into
// the lanes of the class.
#ifndef STRUTIL_NVP_LIST_WORD32_H
#define STRUTIL_NVP_LIST_WORD32_H

#include <stdint.h>

#include "internal/simd32.h"

namespace strutil::nvp::word32 {

using word = uint32_t;

inline constexpr word lanes(unsigned int byte) noexcept { return internal::simd32::lanes(byte); }

// The bytes of a word that the scanner must look at, as bit 7 of each lane.
struct Classes {
    word delims;  // 0x3B to 0x3D: `;`, `<` and `=`
    word odd;     // outside 0x21..0x7E: white space in some locale, or NUL
};

class Classifier {
public:
    Classes operator()(word w) const noexcept {
        using namespace internal::simd32;
        // b - c, modulo 256, is below n exactly for the n bytes from c up.
        return {pick_ge(span_, sub8(w, semi_), high_, 0),
                pick_ge(sub8(w, graph_), graph_span_, high_, 0)};
    }

private:
    word semi_ = lanes(0x3B), span_ = lanes(2), high_ = lanes(0x80);
    word graph_ = lanes(0x21), graph_span_ = lanes(0x5E);
};

}  // namespace strutil::nvp::word32

#endif  // STRUTIL_NVP_LIST_WORD32_H
