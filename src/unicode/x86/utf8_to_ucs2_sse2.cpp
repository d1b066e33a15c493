// The SSE2 kernel of zqclib_UTF8toUCS2: the primitives of the decoder's
// driver (utf8_to_ucs2_driver.h) for SSE2. Every x86-64 CPU runs it; it is
// the kernel an x86-64 build runs unless the run-time choice takes the AVX2
// one.
//
// A window of 16 bytes is decoded with each lane holding the unit of the
// character that ends there; exactly the units of the kept lanes are
// stored, in order, one at a time unless every lane is kept (SSE2 has no
// byte shuffle). Runs of three-byte characters go five at a time.
#include <emmintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"
#include "unicode/utf8_to_ucs2_driver.h"

namespace {

inline __m128i load(const unsigned char *p) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

inline void store(uint16_t *q, __m128i v) noexcept {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(q), v);
}

inline __m128i bytes_of(unsigned char k) noexcept { return _mm_set1_epi8(static_cast<char>(k)); }

// All ones in the lanes of v at or above k (unsigned).
inline __m128i at_least(__m128i v, unsigned char k) noexcept {
    return _mm_cmpeq_epi8(_mm_max_epu8(v, bytes_of(k)), v);
}

inline unsigned lane_mask(__m128i v) noexcept {
    return static_cast<unsigned>(_mm_movemask_epi8(v));
}

// A run of multi-byte text is decoded in windows of 16 bytes, one after the
// other; each window gives the units of the characters that end in it,
// whatever window they start in. The window before is the one just decoded,
// or zeros at the start of a run (which starts idle).
struct Window {
    __m128i bytes;
    __m128i dropped;  // all ones in the lanes that end no character
};

// The units of a decoded window: lane p's unit in lane p of first (lanes 0
// to 7) or second (8 to 15), the kept lanes (bit p: lane p) and their number.
struct WindowUnits {
    __m128i first, second;
    unsigned kept, count;
};

// Decodes the window b that follows `before` if it needs no repair rule:
// its state in `now` and its units in u; false for a window that needs a
// repair. The lanes set in `old` (already decoded, zeros) are left out of
// the units.
//
// Lane p is dropped when byte p ends no character: a lead byte, or the first
// continuation byte of a three-byte sequence. A continuation byte is wanted
// exactly after a dropped lane, so the window needs no repair when the
// continuation bytes are exactly the wanted ones and no byte is 0xF0 or above
// (a space where a continuation byte is wanted, a stray continuation byte and
// an interrupted sequence all break that equality). Each kept lane holds the
// unit of the character that ends there.
inline bool decode_window(const Window &before, __m128i b, __m128i old, Window &now,
                          WindowUnits &u) noexcept {
    const __m128i prev1 = _mm_or_si128(_mm_slli_si128(b, 1), _mm_srli_si128(before.bytes, 15));
    const __m128i prev2 = _mm_or_si128(_mm_slli_si128(b, 2), _mm_srli_si128(before.bytes, 14));
    // 0x80 to 0xBF are the signed bytes below -64.
    const __m128i cont = _mm_cmplt_epi8(b, _mm_set1_epi8(-64));
    const __m128i drop = _mm_or_si128(at_least(b, 0xC0), at_least(prev1, 0xE0));
    const __m128i wanted =
        _mm_or_si128(_mm_slli_si128(drop, 1), _mm_srli_si128(before.dropped, 15));
    const __m128i bad = _mm_or_si128(_mm_xor_si128(wanted, cont), at_least(b, 0xF0));
    if (lane_mask(bad) != 0) return false;

    // Low byte: the payload of the last byte under the low two bits of the
    // byte before (an ASCII byte as it is). High byte: bits 2 to 5 of the
    // byte before and, in a three-byte sequence, the lead's payload above
    // them. The 16-bit shifts carry bits across bytes; the masks drop them.
    const __m128i low_cont =
        _mm_or_si128(_mm_and_si128(b, bytes_of(0x3F)),
                     _mm_and_si128(_mm_slli_epi16(prev1, 6), bytes_of(0xC0)));
    const __m128i low = _mm_or_si128(_mm_and_si128(cont, low_cont), _mm_andnot_si128(cont, b));
    const __m128i lead3_two_back = at_least(prev2, 0xE0);
    const __m128i high_cont = _mm_or_si128(
        _mm_and_si128(lead3_two_back, _mm_and_si128(_mm_slli_epi16(prev2, 4), bytes_of(0xF0))),
        _mm_and_si128(_mm_srli_epi16(prev1, 2), bytes_of(0x0F)));
    const __m128i high = _mm_and_si128(cont, high_cont);
    u.first = _mm_unpacklo_epi8(low, high);
    u.second = _mm_unpackhi_epi8(low, high);
    const __m128i left_out = _mm_or_si128(drop, old);
    u.kept = ~lane_mask(left_out) & 0xFFFFu;
    // The lanes left out counted by a sum of bytes: no population-count
    // instruction in SSE2, and the group calls no library helper.
    const __m128i sums =
        _mm_sad_epu8(_mm_and_si128(left_out, bytes_of(1)), _mm_setzero_si128());
    u.count = 16 - static_cast<unsigned>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
    now.bytes = b;
    now.dropped = drop;
    return true;
}

// Stores exactly the kept units, in order: all at once when every lane is
// kept, otherwise one at a time.
inline void store_units(uint16_t *q, const WindowUnits &u) noexcept {
    if (u.kept == 0xFFFFu) {
        store(q, u.first);
        store(q + 8, u.second);
        return;
    }
    alignas(16) uint16_t lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), u.first);
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes + 8), u.second);
    unsigned kept = u.kept;
    unsigned n = 0;
    while (kept != 0) {
        q[n++] = lanes[__builtin_ctz(kept)];
        kept &= kept - 1;
    }
}

// The five units of a group of five three-byte characters, in the lanes
// 2, 5, 8, 11 and 14 that end them.
struct ThreeRun {
    __m128i first, second;
};

// Whether the 15 bytes at p are five three-byte characters (5 or 0), and
// their units. Reads 16 bytes. Each unit is computed in the lane of its
// last byte, as in a window that starts idle.
inline unsigned three_byte_group(const unsigned char *p, ThreeRun &r) noexcept {
    const __m128i b = load(p);
    const __m128i shape = _mm_setr_epi8(-16, -64, -64, -16, -64, -64, -16, -64, -64, -16, -64,
                                        -64, -16, -64, -64, 0);
    const __m128i three = _mm_setr_epi8(-32, -128, -128, -32, -128, -128, -32, -128, -128, -32,
                                        -128, -128, -32, -128, -128, 0);
    if (lane_mask(_mm_cmpeq_epi8(_mm_and_si128(b, shape), three)) != 0xFFFFu) return 0;
    const __m128i prev1 = _mm_slli_si128(b, 1);
    const __m128i prev2 = _mm_slli_si128(b, 2);
    const __m128i low = _mm_or_si128(_mm_and_si128(b, bytes_of(0x3F)),
                                     _mm_and_si128(_mm_slli_epi16(prev1, 6), bytes_of(0xC0)));
    const __m128i high = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(prev2, 4), bytes_of(0xF0)),
                                      _mm_and_si128(_mm_srli_epi16(prev1, 2), bytes_of(0x0F)));
    r.first = _mm_unpacklo_epi8(low, high);
    r.second = _mm_unpackhi_epi8(low, high);
    return 5;
}

// The primitives of the driver (utf8_to_ucs2_driver.h says what each
// promises).
struct sse2_decoder
    : strutil::unicode::decoder_shape<16, 5, 16, Window, WindowUnits, WindowUnits, ThreeRun> {
    static __m128i load(const unsigned char *p) noexcept { return ::load(p); }
    static __m128i either(__m128i a, __m128i b) noexcept { return _mm_or_si128(a, b); }
    static __m128i zeros() noexcept { return _mm_setzero_si128(); }
    static __m128i without(__m128i b, __m128i old) noexcept { return _mm_andnot_si128(old, b); }
    static bool is_ascii(__m128i b) noexcept { return lane_mask(b) == 0; }
    static void widen_ascii(uint16_t *q, __m128i b) noexcept {
        store(q, _mm_unpacklo_epi8(b, zeros()));
        store(q + 8, _mm_unpackhi_epi8(b, zeros()));
    }
    static Window idle() noexcept { return {zeros(), zeros()}; }
    static constexpr auto decode_window = ::decode_window;
    static unsigned count(const WindowUnits &u) noexcept { return u.count; }
    static unsigned unfinished(const Window &w) noexcept {
        const unsigned dropped = lane_mask(w.dropped);
        return (dropped & 0x8000u) == 0 ? 0 : ((dropped >> 14) & 1) + 1;
    }
    static constexpr auto store_exact = store_units;
    static constexpr auto three_byte_chunk = three_byte_group;
    // The units in the lanes that end the five characters.
    static void store_three(uint16_t *q, const ThreeRun &r, unsigned) noexcept {
        q[0] = static_cast<uint16_t>(_mm_extract_epi16(r.first, 2));
        q[1] = static_cast<uint16_t>(_mm_extract_epi16(r.first, 5));
        q[2] = static_cast<uint16_t>(_mm_extract_epi16(r.second, 0));
        q[3] = static_cast<uint16_t>(_mm_extract_epi16(r.second, 3));
        q[4] = static_cast<uint16_t>(_mm_extract_epi16(r.second, 6));
    }
};

}  // namespace

size_t strutil::unicode::sse2::utf8_to_ucs2(const unsigned char *src, size_t srclen,
                                          uint16_t *dest, size_t destcount,
                                          size_t *consumed) noexcept {
    return decode_utf8<sse2_decoder>(src, srclen, dest, destcount, consumed);
}
