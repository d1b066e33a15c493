// The AVX2 primitives of zqclib_UCS2toUTF8, under the one loop of
// ucs2_to_utf8_driver.h: x86-64 CPUs that report AVX2, chosen at run time;
// built unless STRUTIL_AVX2 is off, and compiled for AVX2 (so SSSE3's byte
// shuffle is there).
#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"
#include "unicode/ucs2_to_utf8_driver.h"

namespace {

constexpr size_t entry_bytes = 16;

// Four units of any length, spread to four bytes each (the lead byte of the
// two- or three-byte form, the middle byte of the three-byte form, the last
// continuation byte, the ASCII byte), are packed through entry `code` (bit
// k set when unit k takes two bytes or more, bit 4 + k when it takes
// three): the indices of their output bytes in order, and their number (at
// most 12) in byte 15. Codes with a three-byte unit that is not also marked
// wide never occur; their entries stay zero.
constexpr size_t quad_count_at = 15;

struct QuadTable {
    unsigned char bytes[256 * entry_bytes];
};

constexpr QuadTable make_quad_table() {
    QuadTable t{};
    for (unsigned code = 0; code < 256; ++code) {
        const unsigned wide = code & 0xF;
        const unsigned three = code >> 4;
        if ((three & ~wide) != 0) continue;
        unsigned char *e = t.bytes + code * entry_bytes;
        size_t n = 0;
        for (unsigned char k = 0; k < 4; ++k) {
            const auto at = static_cast<unsigned char>(4 * k);
            if (three & (1u << k)) {
                e[n++] = at;
                e[n++] = static_cast<unsigned char>(at + 1);
                e[n++] = static_cast<unsigned char>(at + 2);
            } else if (wide & (1u << k)) {
                e[n++] = at;
                e[n++] = static_cast<unsigned char>(at + 2);
            } else {
                e[n++] = static_cast<unsigned char>(at + 3);
            }
        }
        e[quad_count_at] = static_cast<unsigned char>(n);
    }
    return t;
}

// Eight units below 0x800 are packed through this table.
alignas(64) constexpr strutil::unicode::octet_table pair_table = strutil::unicode::make_octet_table();
alignas(64) constexpr QuadTable quad_table = make_quad_table();

inline __m128i load16(const unsigned char *p) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

inline void store16(unsigned char *p, __m128i v) noexcept {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
}

// Writes the 16 units of a block as ASCII bytes.
inline void put_ascii_block(unsigned char *q, __m256i u) noexcept {
    store16(q, _mm_packus_epi16(_mm256_castsi256_si128(u), _mm256_extracti128_si256(u, 1)));
}

// b where mask is set, a elsewhere; mask is all ones or all zeros in every
// 16-bit lane. Not _mm256_blendv_epi8: in this file GCC 12's unoptimized
// build with -fsanitize=undefined (the sanitizer preset) gave wrong lanes
// from it, while this form is right in every build.
inline __m256i select(__m256i mask, __m256i b, __m256i a) noexcept {
    return _mm256_or_si256(_mm256_and_si256(mask, b), _mm256_andnot_si256(mask, a));
}

// The vector constants of the loop.
struct Constants {
    __m256i above_ascii;  // 0xFF80: bits of a unit of 0x80 or more
    __m256i above_two;    // 0xF800: bits of a unit of 0x800 or more
    __m256i payload;      // 0x003F
    __m256i cont;         // 0x0080
    __m256i lead2;        // 0x00C0
    __m256i lead3;        // 0x00E0
};

// Writes group `code`'s four units, spread to four bytes each in quad, at q
// and moves q past them; leaves up to 12 junk bytes after them.
inline void put_quad_group(unsigned char *&q, __m128i quad, unsigned code) noexcept {
    const unsigned char *e = quad_table.bytes + code * entry_bytes;
    store16(q, _mm_shuffle_epi8(quad, load16(e)));
    q += e[quad_count_at];
}

// Writes the 16 units u at q and returns the bytes they take; may leave 12
// junk bytes after them. Right for any units, meant for blocks that are not
// all ASCII.
inline size_t put_block(unsigned char *q, __m256i u, const Constants &c) noexcept {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ascii = _mm256_cmpeq_epi16(_mm256_and_si256(u, c.above_ascii), zero);
    const __m256i by6 = _mm256_srli_epi16(u, 6);
    const __m256i last = _mm256_or_si256(_mm256_and_si256(u, c.payload), c.cont);
    // Right wherever the unit is below 0x800: bits 6 to 10 are all there is.
    const __m256i lead2 = _mm256_or_si256(by6, c.lead2);
    unsigned char *const start = q;
    if (_mm256_testz_si256(u, c.above_two)) {
        const __m256i two = _mm256_or_si256(lead2, _mm256_slli_epi16(last, 8));
        const __m256i pairs = select(ascii, u, two);
        // Bits 0 to 7: units 0 to 7 ASCII; bits 16 to 23: units 8 to 15.
        const auto narrow = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_packs_epi16(ascii, ascii)));
        const unsigned code0 = ~narrow & 0xFF;
        const unsigned code1 = (~narrow >> 16) & 0xFF;
        store16(q, _mm_shuffle_epi8(_mm256_castsi256_si128(pairs),
                                    load16(pair_table.bytes + code0 * entry_bytes)));
        q += pair_table.counts[code0];
        store16(q, _mm_shuffle_epi8(_mm256_extracti128_si256(pairs, 1),
                                    load16(pair_table.bytes + code1 * entry_bytes)));
        q += pair_table.counts[code1];
        return static_cast<size_t>(q - start);
    }
    const __m256i below_three = _mm256_cmpeq_epi16(_mm256_and_si256(u, c.above_two), zero);
    const __m256i lead3 = _mm256_or_si256(_mm256_srli_epi16(u, 12), c.lead3);
    const __m256i lead = select(below_three, lead2, lead3);
    const __m256i mid = _mm256_or_si256(_mm256_and_si256(by6, c.payload), c.cont);
    const __m256i lead_mid = _mm256_or_si256(lead, _mm256_slli_epi16(mid, 8));
    const __m256i last_ascii = _mm256_or_si256(last, _mm256_slli_epi16(u, 8));
    // Four bytes per unit: units 0-3 and 8-11 in `low`, 4-7 and 12-15 in `high`.
    const __m256i low = _mm256_unpacklo_epi16(lead_mid, last_ascii);
    const __m256i high = _mm256_unpackhi_epi16(lead_mid, last_ascii);
    // Byte 0: units 0-7 ASCII, byte 1: units 0-7 below 0x800; bytes 2 and 3
    // the same for units 8-15. Inverted: wide, then three-byte.
    const uint32_t marks =
        ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_packs_epi16(ascii, below_three)));
    // Each group's code in a byte: groups 0 and 2 in bytes 0 and 2 of
    // `even`, groups 1 and 3 in those of `odd`.
    const uint32_t lo_nibbles = marks & 0x0F0F0F0Fu;
    const uint32_t hi_nibbles = (marks >> 4) & 0x0F0F0F0Fu;
    const uint32_t even = lo_nibbles | (lo_nibbles >> 4);
    const uint32_t odd = hi_nibbles | (hi_nibbles >> 4);
    put_quad_group(q, _mm256_castsi256_si128(low), even & 0xFF);
    put_quad_group(q, _mm256_castsi256_si128(high), odd & 0xFF);
    put_quad_group(q, _mm256_extracti128_si256(low, 1), (even >> 16) & 0xFF);
    put_quad_group(q, _mm256_extracti128_si256(high, 1), (odd >> 16) & 0xFF);
    return static_cast<size_t>(q - start);
}

inline __m128i load8(const unsigned char *p) noexcept {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
}

// The primitives of ucs2_to_utf8_driver.h: a block is one vector of 16
// units.
struct Avx2 {
    using block = __m256i;
    // A block's `put` may leave up to this many junk bytes after the bytes it
    // wrote: the tail of a group's 16-byte store beyond the group's own bytes,
    // which are at least 4.
    static constexpr size_t max_junk = 12;
    // Measured: below a block, the scalar kernel's loop beats the set-up
    // of this one on text with much ASCII.
    static constexpr size_t short_units = strutil::unicode::encode_block_units;
    static constexpr size_t tail_units = 8;

    Constants c = {_mm256_set1_epi16(static_cast<short>(0xFF80)),
                   _mm256_set1_epi16(static_cast<short>(0xF800)),
                   _mm256_set1_epi16(0x003F),
                   _mm256_set1_epi16(0x0080),
                   _mm256_set1_epi16(0x00C0),
                   _mm256_set1_epi16(0x00E0)};

    static block load(const uint16_t *p) noexcept {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    }

    static block zero_front(block b, size_t skip) noexcept {
        return _mm256_and_si256(
            b, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(
                   strutil::unicode::zero_then_ones + 32 - 2 * skip)));
    }

    bool ascii(const block &b) const noexcept { return _mm256_testz_si256(b, c.above_ascii); }

    static void put_ascii(unsigned char *q, const block &b) noexcept { put_ascii_block(q, b); }

    size_t put(unsigned char *q, const block &b) const noexcept { return put_block(q, b, c); }

    static void copy16(unsigned char *q, const unsigned char *s) noexcept {
        store16(q, load16(s));
    }
    static void copy8(unsigned char *q, const unsigned char *s) noexcept {
        _mm_storel_epi64(reinterpret_cast<__m128i *>(q), load8(s));
    }
};

}  // namespace

size_t strutil::unicode::avx2::ucs2_to_utf8(const uint16_t *src, size_t srclen,
                                          unsigned char *dest, size_t destsize,
                                          size_t *consumed) noexcept {
    return strutil::unicode::encode_blocks<Avx2>(src, srclen, dest, destsize, consumed);
}
