// The SSE2 kernel of utf8_validate: every x86-64 CPU, and the kernel an
// x86-64 build runs unless the run-time choice takes the AVX2 one.
//
// The text is checked 64 bytes at a time, in four 16-byte vectors. SSE2 has
// no byte shuffle for the nibble tables of the AVX2 kernel, so each rule is
// a comparison of a byte with its three predecessors: a continuation byte
// exactly where a lead one, two or three bytes back calls for it (any lead,
// E0 and above, F0 and above), and no overlong form (C0 or C1 as a lead, E0
// followed by 80 to 9F, F0 followed by 80 to 8F). Surrogate values and
// values above U+10FFFF are no defects. Five- and six-byte sequences and
// the bytes FE and FF, all led by a byte of F8 or above, are beyond these
// rules; a text that holds one takes a second pass, in which a chunk holding
// such a byte is checked by the scalar kernel, from the character that
// reaches into it to the first character that begins at or after its end.
// The bytes after the last whole chunk are checked as a chunk padded with
// zeros. A text of 4 to 31 bytes is gathered into two vectors by two
// overlapping loads and checked there; one of 32 to 63 bytes goes to the
// scalar kernel unless 16-byte loads find it all ASCII, and one of fewer
// than 4 bytes goes to it whole.
#include <emmintrin.h>
#include <stddef.h>

#include "unicode/kernels.h"

namespace {

namespace scalar = strutil::unicode::scalar;

constexpr size_t chunk_bytes = 64;

inline __m128i bytes(unsigned int b) noexcept {
    return _mm_set1_epi8(static_cast<char>(b));
}

// FF bytes where a signed-compared byte of v is below that of limit: for a
// limit of 80 to FF, the bytes of v from 80 up to the limit.
inline __m128i below(__m128i v, unsigned int limit) noexcept {
    return _mm_cmplt_epi8(v, bytes(limit));
}

// Non-zero bytes where the 16 bytes of v, preceded by the last bytes of
// prev, break a rule; prev is all ASCII (zero will do) at a character
// boundary. Where a byte of either is F8 or above, the result tells
// nothing.
inline __m128i defects(__m128i v, __m128i prev) noexcept {
    const __m128i prev1 = _mm_or_si128(_mm_slli_si128(v, 1), _mm_srli_si128(prev, 15));
    const __m128i prev2 = _mm_or_si128(_mm_slli_si128(v, 2), _mm_srli_si128(prev, 14));
    const __m128i prev3 = _mm_or_si128(_mm_slli_si128(v, 3), _mm_srli_si128(prev, 13));
    // Non-zero where a lead one, two or three bytes back calls for a
    // continuation byte here.
    const __m128i called_for =
        _mm_or_si128(_mm_or_si128(_mm_subs_epu8(prev1, bytes(0xBF)), _mm_subs_epu8(prev2, bytes(0xDF))),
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

// Non-zero where the last bytes of v begin a sequence that v does not
// finish: a lead in the last byte, a lead of three or four bytes in the one
// before, one of four bytes in the one before that.
inline __m128i unfinished(__m128i v) noexcept {
    const char none = static_cast<char>(0xFF);
    return _mm_subs_epu8(v, _mm_setr_epi8(none, none, none, none, none, none, none, none,
                                          none, none, none, none, none,
                                          static_cast<char>(0xEF), static_cast<char>(0xDF),
                                          static_cast<char>(0xBF)));
}

inline bool all_zero(__m128i v) noexcept {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF;
}

struct Chunk {
    __m128i v[4];
};

inline Chunk load_chunk(const unsigned char *p) noexcept {
    const __m128i *q = reinterpret_cast<const __m128i *>(p);
    return {{_mm_loadu_si128(q), _mm_loadu_si128(q + 1), _mm_loadu_si128(q + 2),
             _mm_loadu_si128(q + 3)}};
}

inline bool all_ascii(const Chunk &c) noexcept {
    const __m128i any = _mm_or_si128(_mm_or_si128(c.v[0], c.v[1]), _mm_or_si128(c.v[2], c.v[3]));
    return _mm_movemask_epi8(any) == 0;
}

inline __m128i top_byte(const Chunk &c) noexcept {
    return _mm_max_epu8(_mm_max_epu8(c.v[0], c.v[1]), _mm_max_epu8(c.v[2], c.v[3]));
}

// Past the whole chunks of ASCII at p, two at a time while they last.
inline const unsigned char *past_ascii(const unsigned char *p, const unsigned char *end) noexcept {
    while (static_cast<size_t>(end - p) >= 2 * chunk_bytes) {
        const Chunk c = load_chunk(p);
        const Chunk d = load_chunk(p + chunk_bytes);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(c.v[0], c.v[1]), _mm_or_si128(c.v[2], c.v[3])),
                                         _mm_or_si128(_mm_or_si128(d.v[0], d.v[1]), _mm_or_si128(d.v[2], d.v[3])));
        if (_mm_movemask_epi8(any) != 0) break;
        p += 2 * chunk_bytes;
    }
    while (static_cast<size_t>(end - p) >= chunk_bytes && all_ascii(load_chunk(p))) p += chunk_bytes;
    return p;
}

// The n bytes at p (0 < n < 64), followed by zeros, in the 64 bytes at
// last: 16 bytes at a time and the rest in one piece that overlaps them
// where n is 16 or more, reading only the n bytes.
inline void copy_padded(unsigned char *last, const unsigned char *p, size_t n) noexcept {
    for (size_t i = 0; i < chunk_bytes; i += 16)
        _mm_store_si128(reinterpret_cast<__m128i *>(last + i), _mm_setzero_si128());
    if (n >= 16) {
        size_t i = 0;
        for (; i + 16 <= n; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(last + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)));
        if (i < n)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(last + n - 16),
                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + n - 16)));
    } else if (n >= 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i *>(last),
                         _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(last + n - 8),
                         _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + n - 8)));
    } else {
        for (size_t i = 0; i < n; ++i) last[i] = p[i];
    }
}

// Whether a byte of top is F8 or above.
inline bool beyond_rules(__m128i top) noexcept {
    return !all_zero(_mm_subs_epu8(top, bytes(0xF7)));
}

inline __m128i chunk_defects(const Chunk &c, __m128i prev) noexcept {
    return _mm_or_si128(_mm_or_si128(defects(c.v[0], prev), defects(c.v[1], c.v[0])),
                        _mm_or_si128(defects(c.v[2], c.v[1]), defects(c.v[3], c.v[2])));
}

// The character boundary at or before p from which the bytes on are
// checked: the lead of a sequence that the bytes from start, a boundary, to
// p begin without finishing. Holds where the vector check passed those
// bytes; where it did not, the result is 0 anyway.
inline const unsigned char *boundary_before(const unsigned char *start,
                                            const unsigned char *p) noexcept {
    const size_t behind = static_cast<size_t>(p - start);
    if (behind >= 1 && p[-1] >= 0xC0) return p - 1;
    if (behind >= 2 && p[-2] >= 0xE0) return p - 2;
    if (behind >= 3 && p[-3] >= 0xF0) return p - 3;
    return p;
}

// v moved down by k bytes (0 <= k <= 16), filling with zeros from the top:
// SSE2 shifts whole vectors by constant counts only, so the two 64-bit
// halves are shifted by bits and joined.
inline __m128i moved_down(__m128i v, size_t k) noexcept {
    const __m128i upper_half = _mm_srli_si128(v, 8);
    if (k >= 8) return _mm_srl_epi64(upper_half, _mm_cvtsi32_si128(static_cast<int>(8 * (k - 8))));
    const __m128i low = _mm_srl_epi64(v, _mm_cvtsi32_si128(static_cast<int>(8 * k)));
    return _mm_or_si128(low, _mm_sll_epi64(upper_half, _mm_cvtsi32_si128(static_cast<int>(64 - 8 * k))));
}

// A text of 4 to 31 bytes, gathered into two vectors with zeros after it by
// two overlapping loads of 4, 8 or 16 bytes (reading only its bytes) and
// checked there; one with a byte of F8 or above goes to the scalar kernel.
inline int very_short_text(const unsigned char *s, size_t len) noexcept {
    __m128i v0;
    __m128i v1 = _mm_setzero_si128();
    if (len >= 16) {
        v0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
        v1 = moved_down(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s + len - 16)), 32 - len);
    } else if (len >= 8) {
        const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(s + len - 8));
        v0 = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(s)),
                                moved_down(high, 16 - len));
    } else {
        const __m128i high = _mm_loadu_si32(s + len - 4);
        v0 = _mm_unpacklo_epi32(_mm_loadu_si32(s), moved_down(high, 8 - len));
    }
    if (_mm_movemask_epi8(_mm_or_si128(v0, v1)) == 0) return 1;
    if (beyond_rules(_mm_max_epu8(v0, v1))) return scalar::utf8_validate(s, len);
    __m128i error = defects(v0, _mm_setzero_si128());
    if (len >= 16) error = _mm_or_si128(error, defects(v1, v0));
    return all_zero(error) ? 1 : 0;
}

// A text of 32 to 63 bytes: ASCII is told 16 bytes at a time (the last 16
// overlapping the others); any other text goes to the scalar kernel. That
// kernel steps through a text of fewer than 32 bytes one byte at a time,
// so such a text is passed on from its first byte that is not ASCII (a
// character boundary); a longer one goes whole, to the kernel's word steps.
inline int short_text(const unsigned char *s, size_t len) noexcept {
    size_t at = 0;
    int m = 0;
    for (; at + 16 <= len; at += 16) {
        m = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at)));
        if (m != 0) break;
    }
    if (m == 0 && at < len) {
        // The bytes below at are ASCII, so their bits are clear.
        at = len - 16;
        m = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at)));
    }
    if (m == 0) return 1;
    if (len >= 32) return scalar::utf8_validate(s, len);
    at += static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(m)));
    return scalar::utf8_validate(s + at, len - at);
}

// One pass over a text of at least a chunk: 1 when it is well-formed, 0
// when not. Without stretches, every chunk goes through the comparisons,
// and a byte of F8 or above gives -1, for a second pass with stretches, in
// which each chunk that holds such a byte goes to the scalar kernel.
template <bool with_stretches>
int check(const unsigned char *s, size_t len) noexcept {
    const unsigned char *p = s;
    const unsigned char *const end = s + len;
    // Where the vector check last began, at a character boundary.
    const unsigned char *start = s;
    const __m128i zero = _mm_setzero_si128();
    __m128i error = zero;
    __m128i top = zero;
    __m128i prev = zero;
    __m128i prev_unfinished = zero;
    while (static_cast<size_t>(end - p) >= chunk_bytes) {
        const Chunk c = load_chunk(p);
        if (all_ascii(c)) {
            error = _mm_or_si128(error, prev_unfinished);
            prev_unfinished = zero;
            prev = zero;
            p = past_ascii(p + chunk_bytes, end);
            continue;
        }
        if (with_stretches && beyond_rules(top_byte(c))) {
            const unsigned char *from = boundary_before(start, p);
            const unsigned char *to = p + chunk_bytes;
            while (to < end && (*to & 0xC0) == 0x80) ++to;
            if (!scalar::utf8_validate(from, static_cast<size_t>(to - from))) return 0;
            p = to;
            start = to;
            prev_unfinished = zero;
            prev = zero;
            continue;
        }
        if (!with_stretches) top = _mm_max_epu8(top, top_byte(c));
        error = _mm_or_si128(error, chunk_defects(c, prev));
        prev_unfinished = unfinished(c.v[3]);
        prev = c.v[3];
        p += chunk_bytes;
    }
    const size_t left = static_cast<size_t>(end - p);
    if (left == 0) {
        error = _mm_or_si128(error, prev_unfinished);
    } else {
        // The last bytes, followed by zeros: ASCII, which ends any sequence
        // the text leaves unfinished with a defect.
        alignas(16) unsigned char last[chunk_bytes];
        copy_padded(last, p, left);
        const Chunk c = load_chunk(last);
        if (with_stretches && beyond_rules(top_byte(c))) {
            const unsigned char *from = boundary_before(start, p);
            if (!scalar::utf8_validate(from, static_cast<size_t>(end - from))) return 0;
        } else {
            if (!with_stretches) top = _mm_max_epu8(top, top_byte(c));
            error = _mm_or_si128(error, chunk_defects(c, prev));
        }
    }
    if (!with_stretches && beyond_rules(top)) return -1;
    return all_zero(error) ? 1 : 0;
}

}  // namespace

int strutil::unicode::sse2::utf8_validate(const unsigned char *s, size_t len) noexcept {
    if (len < 4) return scalar::utf8_validate(s, len);
    if (len < 32) return very_short_text(s, len);
    if (len < chunk_bytes) return short_text(s, len);
    const int verdict = check<false>(s, len);
    return verdict >= 0 ? verdict : check<true>(s, len);
}
