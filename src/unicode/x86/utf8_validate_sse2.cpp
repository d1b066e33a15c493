// The SSE2 kernel of utf8_validate: every x86-64 CPU, and the kernel an
// x86-64 build runs unless the run-time choice takes the AVX2 one. This
// file holds the primitives of 16-byte SSE2 vectors; the algorithm and the
// proof that it gives the scalar kernel's result are in
// utf8_validate_driver.h.
//
// SSE2 has no byte shuffle for nibble tables, so each rule is a comparison
// of a byte with its three predecessors: a continuation byte exactly where
// a lead one, two or three bytes back calls for it (any lead, E0 and above,
// F0 and above), and no overlong form (C0 or C1 as a lead, E0 followed by
// 80 to 9F, F0 followed by 80 to 8F).
#include <emmintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"
#include "unicode/utf8_validate_driver.h"

namespace {

using namespace strutil::unicode;

inline __m128i bytes(unsigned int b) noexcept {
    return _mm_set1_epi8(static_cast<char>(b));
}

// FF bytes where a signed-compared byte of v is below that of limit: for a
// limit of 80 to FF, the bytes of v from 80 up to the limit.
inline __m128i below(__m128i v, unsigned int limit) noexcept {
    return _mm_cmplt_epi8(v, bytes(limit));
}

// v moved down by k bytes (0 <= k <= 16), filling with zeros from the top:
// SSE2 shifts whole vectors by constant counts only, so the two 64-bit
// halves are shifted by bits and joined.
inline __m128i moved_down(__m128i v, size_t k) noexcept {
    const __m128i upper_half = _mm_srli_si128(v, 8);
    if (__builtin_expect(k >= 8, 1)) return _mm_srl_epi64(upper_half, _mm_cvtsi32_si128(static_cast<int>(8 * (k - 8))));
    const __m128i low = _mm_srl_epi64(v, _mm_cvtsi32_si128(static_cast<int>(8 * k)));
    return _mm_or_si128(low, _mm_sll_epi64(upper_half, _mm_cvtsi32_si128(static_cast<int>(64 - 8 * k))));
}

struct sse2_isa {
    using vec = __m128i;
    static constexpr size_t width = 16;
    // The comparisons cost less than the branches that would skip them
    // on mixed text, which a branch predictor cannot learn.
    static constexpr bool skips_ascii_vectors = false;
    // The comparisons mark no byte F8..FF: the driver keeps the largest.
    static constexpr uint8_t long_lead_bit = 0;

    static vec load(const unsigned char *p) noexcept {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    }
    static vec zero() noexcept { return _mm_setzero_si128(); }
    static vec splat(uint8_t b) noexcept { return bytes(b); }
    static vec either(vec a, vec b) noexcept { return _mm_or_si128(a, b); }
    static vec top(vec a, vec b) noexcept { return _mm_max_epu8(a, b); }
    static vec subs(vec a, vec b) noexcept { return _mm_subs_epu8(a, b); }
    static bool any(vec v) noexcept {
        return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) != 0xFFFF;
    }
    static vec both(vec a, vec b) noexcept { return _mm_and_si128(a, b); }
    static int sign_mask(vec v) noexcept { return _mm_movemask_epi8(v); }

    static vec last_bytes(const unsigned char *end, size_t k) noexcept {
        return moved_down(load(end - 16), 16 - k);
    }

    static vec first_bytes(const unsigned char *p, size_t k) noexcept {
        if (k <= 8) return _mm_cvtsi64_si128(static_cast<long long>(first_bytes_word(p, k)));
        const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + k - 8));
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)),
                                  moved_down(high, 16 - k));
    }

    vec defects(vec v, vec prev) const noexcept {
        const __m128i prev1 = _mm_or_si128(_mm_slli_si128(v, 1), _mm_srli_si128(prev, 15));
        const __m128i prev2 = _mm_or_si128(_mm_slli_si128(v, 2), _mm_srli_si128(prev, 14));
        const __m128i prev3 = _mm_or_si128(_mm_slli_si128(v, 3), _mm_srli_si128(prev, 13));
        // Non-zero where a lead one, two or three bytes back calls for a
        // continuation byte here.
        const __m128i called_for = _mm_or_si128(
            _mm_or_si128(_mm_subs_epu8(prev1, bytes(0xBF)), _mm_subs_epu8(prev2, bytes(0xDF))),
            _mm_subs_epu8(prev3, bytes(0xEF)));
        const __m128i not_called_for = _mm_cmpeq_epi8(called_for, _mm_setzero_si128());
        const __m128i continuation = below(v, 0xC0);
        // FF where a continuation is called for but missing, or stands where
        // none is.
        const __m128i misplaced = _mm_cmpeq_epi8(not_called_for, continuation);
        const __m128i overlong_2 = _mm_cmpeq_epi8(_mm_and_si128(prev1, bytes(0xFE)), bytes(0xC0));
        const __m128i overlong_3 = _mm_and_si128(_mm_cmpeq_epi8(prev1, bytes(0xE0)), below(v, 0xA0));
        const __m128i overlong_4 = _mm_and_si128(_mm_cmpeq_epi8(prev1, bytes(0xF0)), below(v, 0x90));
        return _mm_or_si128(_mm_or_si128(misplaced, overlong_2), _mm_or_si128(overlong_3, overlong_4));
    }
};

}  // namespace

int strutil::unicode::sse2::utf8_validate(const unsigned char *s, size_t len) noexcept {
    return validate_utf8<sse2_isa>(s, len);
}
