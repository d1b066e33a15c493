// The SSE2 primitives of zqclib_UCS2toUTF8, under the one loop of
// ucs2_to_utf8_driver.h: every x86-64 CPU, and the kernel an x86-64 build
// runs unless the run-time choice takes the AVX2 one. SSE2 has no byte
// shuffle, so units are not packed inside a vector: ASCII blocks are
// narrowed at once, blocks of two-byte units stored whole, and any other
// block written one unit per four-byte store at offsets summed in a
// general register; and a text shorter than a block goes a unit at a time.
#include <emmintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"
#include "unicode/ucs2_to_utf8_driver.h"

namespace {

// A 32-bit store to any address.
using unaligned_u32 [[gnu::may_alias, gnu::aligned(1)]] = uint32_t;

inline void store4(unsigned char *p, uint32_t v) noexcept {
    *reinterpret_cast<unaligned_u32 *>(p) = v;
}

inline __m128i load8_units(const uint16_t *p) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

inline void store16(unsigned char *p, __m128i v) noexcept {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
}

// b where mask is set, a elsewhere.
inline __m128i select(__m128i mask, __m128i b, __m128i a) noexcept {
    return _mm_or_si128(_mm_and_si128(mask, b), _mm_andnot_si128(mask, a));
}

// The vector constants of the loop, in every 16-bit lane.
struct Constants {
    __m128i above_ascii, above_two;     // 0xFF80, 0xF800: bits of units from 0x80, 0x800
    __m128i payload, cont, lead2, lead3;  // 0x003F, 0x0080, 0x00C0, 0x00E0
    __m128i three;                      // 3
};

// The two-byte forms of the eight units u, lead byte first, each in its
// 16-bit lane; right for the units from 0x80 to 0x7FF.
inline __m128i two_byte_forms(__m128i u, const Constants &c) noexcept {
    const __m128i lead = _mm_or_si128(_mm_srli_epi16(u, 6), c.lead2);
    const __m128i last = _mm_or_si128(_mm_and_si128(u, c.payload), c.cont);
    return _mm_or_si128(lead, _mm_slli_epi16(last, 8));
}

// Writes the four units whose forms are the 32-bit lanes of forms at q, at
// the offsets in bytes 0 to 3 of at.
inline void put_four(unsigned char *q, __m128i forms, uint64_t at) noexcept {
    const auto first = static_cast<uint64_t>(_mm_cvtsi128_si64(forms));
    const auto second = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(forms, forms)));
    store4(q + (at & 0xFF), static_cast<uint32_t>(first));
    store4(q + ((at >> 8) & 0xFF), static_cast<uint32_t>(first >> 32));
    store4(q + ((at >> 16) & 0xFF), static_cast<uint32_t>(second));
    store4(q + ((at >> 24) & 0xFF), static_cast<uint32_t>(second >> 32));
}

// Writes the eight units u at q and returns the bytes they take; may leave
// three junk bytes after them. Each unit is stored as four bytes that
// begin with its form; the offsets are the running sums of the lengths,
// all eight at once by one multiplication (no sum passes 24, so none
// carries out of its byte).
inline size_t put_units(unsigned char *q, __m128i u, const Constants &c) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(u, c.above_ascii), zero);
    const __m128i below_three = _mm_cmpeq_epi16(_mm_and_si128(u, c.above_two), zero);
    const __m128i by6 = _mm_srli_epi16(u, 6);
    const __m128i last = _mm_or_si128(_mm_and_si128(u, c.payload), c.cont);
    const __m128i two = _mm_or_si128(_mm_or_si128(by6, c.lead2), _mm_slli_epi16(last, 8));
    const __m128i mid = _mm_or_si128(_mm_and_si128(by6, c.payload), c.cont);
    const __m128i lead_mid =
        _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 12), c.lead3), _mm_slli_epi16(mid, 8));
    const __m128i first_two = select(ascii, u, select(below_three, two, lead_mid));
    // 3 less one for each of the two marks (all ones, -1).
    const __m128i lengths = _mm_add_epi16(_mm_add_epi16(c.three, ascii), below_three);
    const auto length_bytes =
        static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(lengths, lengths)));
    const uint64_t ends = length_bytes * 0x0101010101010101u;
    const uint64_t starts = ends << 8;
    put_four(q, _mm_unpacklo_epi16(first_two, last), starts);
    put_four(q, _mm_unpackhi_epi16(first_two, last), starts >> 32);
    return static_cast<size_t>(ends >> 56);
}

// The primitives of ucs2_to_utf8_driver.h: a block is two vectors of
// eight units.
struct Sse2 {
    struct block {
        __m128i u0;
        __m128i u1;
    };
    // A block's `put` may leave up to this many junk bytes after the bytes it
    // wrote: the tail of the last unit's four-byte store beyond its own bytes.
    static constexpr size_t max_junk = 3;
    // Measured: the scalar kernel is as fast or faster on shorter texts,
    // and on the tails of longer ones.
    static constexpr size_t short_units = 2 * strutil::unicode::encode_block_units;
    static constexpr size_t tail_units = strutil::unicode::encode_block_units + 1;

    Constants c = {_mm_set1_epi16(static_cast<short>(0xFF80)),
                   _mm_set1_epi16(static_cast<short>(0xF800)),
                   _mm_set1_epi16(0x003F),
                   _mm_set1_epi16(0x0080),
                   _mm_set1_epi16(0x00C0),
                   _mm_set1_epi16(0x00E0),
                   _mm_set1_epi16(3)};

    static block load(const uint16_t *p) noexcept { return {load8_units(p), load8_units(p + 8)}; }

    bool ascii(const block &b) const noexcept {
        const __m128i any = _mm_or_si128(b.u0, b.u1);
        return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(any, c.above_ascii),
                                                 _mm_setzero_si128())) == 0xFFFF;
    }

    static void put_ascii(unsigned char *q, const block &b) noexcept {
        store16(q, _mm_packus_epi16(b.u0, b.u1));
    }

    size_t put(unsigned char *q, const block &b) const noexcept {
        const __m128i zero = _mm_setzero_si128();
        // Bit pairs set for units from 0x80 to 0x7FF.
        const __m128i two0 =
            _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(b.u0, c.above_ascii), zero),
                             _mm_cmpeq_epi16(_mm_and_si128(b.u0, c.above_two), zero));
        const __m128i two1 =
            _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(b.u1, c.above_ascii), zero),
                             _mm_cmpeq_epi16(_mm_and_si128(b.u1, c.above_two), zero));
        if (_mm_movemask_epi8(_mm_and_si128(two0, two1)) == 0xFFFF) {
            store16(q, two_byte_forms(b.u0, c));
            store16(q + 16, two_byte_forms(b.u1, c));
            return 2 * strutil::unicode::encode_block_units;
        }
        const size_t first = put_units(q, b.u0, c);
        return first + put_units(q + first, b.u1, c);
    }
};

}  // namespace

size_t strutil::unicode::sse2::ucs2_to_utf8(const uint16_t *src, size_t srclen,
                                          unsigned char *dest, size_t destsize,
                                          size_t *consumed) noexcept {
    return strutil::unicode::encode_blocks<Sse2>(src, srclen, dest, destsize, consumed);
}
