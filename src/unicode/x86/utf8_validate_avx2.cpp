// The AVX2 kernel of utf8_validate: x86-64 CPUs that report AVX2, chosen at
// run time; built unless the build leaves the AVX2 kernels out. This file
// holds the primitives of 32-byte AVX2 vectors; the algorithm and the proof
// that it gives the scalar kernel's result are in utf8_validate_driver.h.
#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"
#include "unicode/utf8_validate_driver.h"

namespace {

using namespace strutil::unicode;

// two_conts in bit 7, where a saturating subtraction leaves the mark of a
// lead two or three bytes back.
constexpr pair_bits bits = pair_bits_with_two_conts_at(7);
alignas(16) constexpr pair_tables tables = make_pair_tables(bits);

inline __m128i load16(const unsigned char *p) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

// Indexes for a byte shuffle that moves a vector down by k bytes (the
// entries from k on); 0x80 selects a zero. Long enough for every k up to
// 32 that GCC's range analysis cannot rule out.
alignas(16) constexpr unsigned char down_by[48] = {
    0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

// The high one of two overlapping loads, moved down by k bytes (0 <= k <=
// 16) so that its bytes follow those of the low one; zeros above.
inline __m128i moved_down(__m128i high, size_t k) noexcept {
    return _mm_shuffle_epi8(high, load16(down_by + k));
}

// The bytes of v moved up by n places, the last n of prev moved in below.
template <int n>
inline __m256i preceding(__m256i v, __m256i prev) noexcept {
    return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(prev, v, 0x21), 16 - n);
}

struct avx2_isa {
    using vec = __m256i;
    static constexpr size_t width = 32;
    static constexpr uint8_t long_lead_bit = bits.long_lead;

    __m256i prev_high, prev_low, cur_high;

    avx2_isa() noexcept {
        prev_high = _mm256_broadcastsi128_si256(load16(tables.prev_high));
        prev_low = _mm256_broadcastsi128_si256(load16(tables.prev_low));
        cur_high = _mm256_broadcastsi128_si256(load16(tables.cur_high));
    }

    static vec load(const unsigned char *p) noexcept {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    }
    static vec zero() noexcept { return _mm256_setzero_si256(); }
    static vec splat(uint8_t b) noexcept { return _mm256_set1_epi8(static_cast<char>(b)); }
    static vec either(vec a, vec b) noexcept { return _mm256_or_si256(a, b); }
    static vec top(vec a, vec b) noexcept { return _mm256_max_epu8(a, b); }
    static vec subs(vec a, vec b) noexcept { return _mm256_subs_epu8(a, b); }
    static bool any(vec v) noexcept { return !_mm256_testz_si256(v, v); }
    static vec both(vec a, vec b) noexcept { return _mm256_and_si256(a, b); }
    static int sign_mask(vec v) noexcept { return _mm256_movemask_epi8(v); }

    // The k bytes at p (16 <= k < 32), zeros after them, from two loads of
    // 16 that overlap.
    static vec two_halves(const unsigned char *p, size_t k) noexcept {
        return _mm256_set_m128i(moved_down(load16(p + k - 16), 32 - k), load16(p));
    }

    static vec last_bytes(const unsigned char *end, size_t k) noexcept {
        if (k >= 16) return two_halves(end - k, k);
        return _mm256_zextsi128_si256(moved_down(load16(end - 16), 16 - k));
    }

    static vec first_bytes(const unsigned char *p, size_t k) noexcept {
        if (k >= 16) return two_halves(p, k);
        if (k > 8) {
            const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
            const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + k - 8));
            return _mm256_zextsi128_si256(_mm_unpacklo_epi64(low, moved_down(high, 16 - k)));
        }
        return _mm256_zextsi128_si256(
            _mm_cvtsi64_si128(static_cast<long long>(first_bytes_word(p, k))));
    }

    vec defects(vec v, vec prev) const noexcept {
        const __m256i low_nibble = _mm256_set1_epi8(0x0F);
        const __m256i prev1 = preceding<1>(v, prev);
        const __m256i pair = _mm256_and_si256(
            _mm256_and_si256(
                _mm256_shuffle_epi8(prev_high, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), low_nibble)),
                _mm256_shuffle_epi8(prev_low, _mm256_and_si256(prev1, low_nibble))),
            _mm256_shuffle_epi8(cur_high, _mm256_and_si256(_mm256_srli_epi16(v, 4), low_nibble)));
        // Bit 7 where a lead two bytes back is E0 or above, or one three
        // bytes back is F0 or above: the third and fourth bytes of a sequence.
        const __m256i third = _mm256_subs_epu8(preceding<2>(v, prev), _mm256_set1_epi8(0x60));
        const __m256i fourth = _mm256_subs_epu8(preceding<3>(v, prev), _mm256_set1_epi8(0x70));
        const __m256i called_for = _mm256_and_si256(_mm256_or_si256(third, fourth),
                                                    _mm256_set1_epi8(static_cast<char>(0x80)));
        return _mm256_xor_si256(pair, called_for);
    }
};

}  // namespace

int strutil::unicode::avx2::utf8_validate(const unsigned char *s, size_t len) noexcept {
    return validate_utf8<avx2_isa>(s, len);
}
