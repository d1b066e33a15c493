// The SSE2 kernel of zqclib_UCS2toUTF8: every x86-64 CPU, and the kernel an
// x86-64 build runs unless the run-time choice takes the AVX2 one. SSE2 has
// no byte shuffle, so units are not packed inside a vector: ASCII blocks
// are narrowed at once, blocks of two-byte units stored whole, and any
// other block written one unit per four-byte store at offsets summed in a
// general register. Inputs too short to pay for the vector set-up, and the
// last few units of a call unless they are ASCII, go to the scalar kernel,
// which this kernel matches byte for byte.
#include <emmintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"

namespace {

// Units taken by one step of the vector loop: two 16-byte loads.
constexpr size_t block_units = 16;

// A step may leave up to this many junk bytes after the bytes it wrote: the
// tail of the last unit's four-byte store beyond its own bytes. Steps run
// only while this many units follow the step and their longest forms fit
// after it, so later units are sure to overwrite the junk.
constexpr size_t max_junk = 3;

// Units of input, and units' worth of three bytes of room, that a round of
// steps keeps in reserve (see encode_long).
constexpr size_t reserve_units = block_units + max_junk;

// Below this many units the scalar kernel does the whole call.
constexpr size_t min_vector_units = 32;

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

// The vector constants of the loop.
struct Constants {
    __m128i above_ascii;  // 0xFF80: bits of a unit of 0x80 or more
    __m128i above_two;    // 0xF800: bits of a unit of 0x800 or more
    __m128i payload;      // 0x003F
    __m128i cont;         // 0x0080
    __m128i lead2;        // 0x00C0
    __m128i lead3;        // 0x00E0
    __m128i three;        // 3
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
// max_junk junk bytes after them. Each unit is stored as four bytes that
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

// The kernel past the check for short inputs, out of line so that a short
// call reaches the scalar kernel without this one's set-up.
//
// Units are written whole or not at all, and the first one that does not fit
// ends the call, as in the scalar kernel: the vector code only ever writes
// units that fit, and the scalar kernel writes the rest.
//
// The main loop runs in rounds. A round takes the units left or the room
// left over three, whichever is less, keeps reserve_units of them back, and
// runs steps while it has not passed the others: so a step starts with at
// least a block and max_junk units after it, and room for all of them at
// three bytes each. A step reads a block of 16 units and writes them: all
// at once when they are ASCII or all two-byte units, else eight at a time
// by put_units. Only put_units leaves junk, up to max_junk bytes, which the
// max_junk units that surely fit after them overwrite, so no byte at or
// past the final count is ever changed. After the rounds, ASCII blocks that
// fit are still written whole, an ASCII tail shorter than a block by a
// block ending at the last unit, and anything else by the scalar kernel.
[[gnu::noinline]] size_t encode_long(const uint16_t *src, size_t srclen, unsigned char *dest,
                                     size_t destsize, size_t *consumed) noexcept {
    const uint16_t *p = src;
    const uint16_t *const src_end = src + srclen;
    unsigned char *q = dest;
    unsigned char *const dest_end = dest + destsize;
    const Constants c = {_mm_set1_epi16(static_cast<short>(0xFF80)),
                         _mm_set1_epi16(static_cast<short>(0xF800)),
                         _mm_set1_epi16(0x003F),
                         _mm_set1_epi16(0x0080),
                         _mm_set1_epi16(0x00C0),
                         _mm_set1_epi16(0x00E0),
                         _mm_set1_epi16(3)};
    const __m128i zero = _mm_setzero_si128();
    for (;;) {
        const size_t left = static_cast<size_t>(src_end - p);
        const size_t room = static_cast<size_t>(dest_end - q) / 3;
        const size_t fit = left < room ? left : room;
        if (fit <= reserve_units) break;
        const uint16_t *const end = p + (fit - reserve_units);
        while (p < end) {
            const __m128i u0 = load8_units(p);
            const __m128i u1 = load8_units(p + 8);
            const __m128i any = _mm_or_si128(u0, u1);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(any, c.above_ascii), zero)) ==
                0xFFFF) {
                store16(q, _mm_packus_epi16(u0, u1));
                q += block_units;
            } else {
                // Bit pairs set for units from 0x80 to 0x7FF.
                const __m128i two0 = _mm_andnot_si128(
                    _mm_cmpeq_epi16(_mm_and_si128(u0, c.above_ascii), zero),
                    _mm_cmpeq_epi16(_mm_and_si128(u0, c.above_two), zero));
                const __m128i two1 = _mm_andnot_si128(
                    _mm_cmpeq_epi16(_mm_and_si128(u1, c.above_ascii), zero),
                    _mm_cmpeq_epi16(_mm_and_si128(u1, c.above_two), zero));
                if (_mm_movemask_epi8(_mm_and_si128(two0, two1)) == 0xFFFF) {
                    store16(q, two_byte_forms(u0, c));
                    store16(q + 16, two_byte_forms(u1, c));
                    q += 2 * block_units;
                } else {
                    q += put_units(q, u0, c);
                    q += put_units(q, u1, c);
                }
            }
            p += block_units;
        }
    }
    while (src_end - p >= static_cast<ptrdiff_t>(block_units) &&
           dest_end - q >= static_cast<ptrdiff_t>(block_units)) {
        const __m128i u0 = load8_units(p);
        const __m128i u1 = load8_units(p + 8);
        const __m128i any = _mm_or_si128(u0, u1);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(any, c.above_ascii), zero)) != 0xFFFF)
            break;
        store16(q, _mm_packus_epi16(u0, u1));
        p += block_units;
        q += block_units;
    }
    // Fewer than a block left: when the last 16 units are ASCII, so were the
    // ones before the rest, written one byte each, so a block ending at the
    // last unit writes their bytes again unchanged and the rest after them.
    const size_t rest = static_cast<size_t>(src_end - p);
    if (rest > 0 && rest < block_units && static_cast<size_t>(dest_end - q) >= rest) {
        const __m128i u0 = load8_units(src_end - block_units);
        const __m128i u1 = load8_units(src_end - block_units + 8);
        const __m128i any = _mm_or_si128(u0, u1);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(any, c.above_ascii), zero)) == 0xFFFF) {
            store16(q + rest - block_units, _mm_packus_epi16(u0, u1));
            *consumed = srclen;
            return static_cast<size_t>(q - dest) + rest;
        }
    }
    size_t tail_consumed = 0;
    const size_t tail = strutil::unicode::scalar::ucs2_to_utf8(
        p, static_cast<size_t>(src_end - p), q, static_cast<size_t>(dest_end - q), &tail_consumed);
    *consumed = static_cast<size_t>(p - src) + tail_consumed;
    return static_cast<size_t>(q - dest) + tail;
}

}  // namespace

size_t strutil::unicode::sse2::ucs2_to_utf8(const uint16_t *src, size_t srclen,
                                          unsigned char *dest, size_t destsize,
                                          size_t *consumed) noexcept {
    if (srclen < min_vector_units)
        return scalar::ucs2_to_utf8(src, srclen, dest, destsize, consumed);
    return encode_long(src, srclen, dest, destsize, consumed);
}
