// The AVX2 kernel of utf8_validate: x86-64 CPUs that report AVX2, chosen at
// run time; built unless the build leaves the AVX2 kernels out.
//
// The text is checked 64 bytes at a time with the lookup-table method of
// Keiser and Lemire: three 16-entry tables, indexed by the high and low
// nibble of each byte's predecessor and the high nibble of the byte itself,
// whose entries ANDed together leave a bit set for every defect a pair of
// bytes can show; the third and fourth bytes of a sequence are checked
// against the leads two and three bytes back. The tables here follow this
// library's rules, not those of RFC 3629: surrogate values and values above
// U+10FFFF are no defects, F5 to F7 lead four-byte sequences, and every
// overlong form of two to four bytes is one. Five- and six-byte sequences
// and the bytes FE and FF, all led by a byte of F8 or above, are beyond the
// tables, which only mark such a byte; a text that holds one takes a second
// pass, in which a chunk holding such a byte is checked by the scalar
// kernel, from the character that reaches into it to the first character
// that begins at or after its end. The bytes after the last whole chunk
// are checked as a chunk padded with zeros. A text of 4 to 31 bytes is
// gathered into one vector by two overlapping loads and checked there; one
// of 32 to 63 bytes goes to the scalar kernel unless 16-byte loads find it
// all ASCII, and one of fewer than 4 bytes goes to it whole.
#include <immintrin.h>
#include <stddef.h>

#include "unicode/kernels.h"

namespace {

namespace scalar = strutil::unicode::scalar;

constexpr size_t chunk_bytes = 64;

// The defects of a pair of bytes (predecessor, byte), one bit each.
constexpr char too_short = 1 << 0;    // a lead followed by ASCII or a lead
constexpr char too_long = 1 << 1;     // ASCII followed by a continuation
constexpr char overlong_3 = 1 << 2;   // E0 followed by 80 to 9F
constexpr char overlong_2 = 1 << 5;   // C0 or C1 followed by a continuation
constexpr char overlong_4 = 1 << 6;   // F0 followed by 80 to 8F
// F8 to FF followed by any byte: no defect in itself, but a byte beyond the
// tables, which sends the text to a second pass.
constexpr char long_lead = 1 << 3;
// A continuation followed by a continuation: a defect unless a three- or
// four-byte lead two or three bytes back calls for it, which cancels it.
constexpr char two_conts = static_cast<char>(0x80);
// The defects that depend on no bit of the predecessor's low nibble.
constexpr char carry = too_short | too_long | two_conts;

inline __m256i table(char t0, char t1, char t2, char t3, char t4, char t5, char t6,
                     char t7, char t8, char t9, char t10, char t11, char t12, char t13,
                     char t14, char t15) noexcept {
    return _mm256_setr_epi8(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13,
                            t14, t15, t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11,
                            t12, t13, t14, t15);
}

inline __m256i high_nibbles(__m256i v) noexcept {
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

// The bytes of v moved up by n places, the last n of prev moved in below.
template <int n>
inline __m256i preceding(__m256i v, __m256i prev) noexcept {
    return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(prev, v, 0x21), 16 - n);
}

// Non-zero bytes where the 32 bytes of v, preceded by the last bytes of
// prev, break a rule; prev is all ASCII (zero will do) at a character
// boundary. Where a byte of F8 or above precedes one, long_lead marks it,
// and the other bits tell nothing.
inline __m256i defects(__m256i v, __m256i prev) noexcept {
    const __m256i prev1 = preceding<1>(v, prev);
    const __m256i by_prev1_high = _mm256_shuffle_epi8(
        table(too_long, too_long, too_long, too_long, too_long, too_long, too_long,
              too_long,                                      // 0_______
              two_conts, two_conts, two_conts, two_conts,    // 10______
              too_short | overlong_2,                        // 1100____
              too_short,                                     // 1101____
              too_short | overlong_3,                        // 1110____
              too_short | overlong_4 | long_lead),           // 1111____
        high_nibbles(prev1));
    const __m256i by_prev1_low = _mm256_shuffle_epi8(
        table(carry | overlong_2 | overlong_3 | overlong_4,  // ____0000
              carry | overlong_2,                            // ____0001
              carry, carry, carry, carry, carry, carry,      // ____0010 to ____0111
              carry | long_lead, carry | long_lead, carry | long_lead, carry | long_lead,
              carry | long_lead, carry | long_lead, carry | long_lead,
              carry | long_lead),                            // ____1___
        _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)));
    const __m256i by_byte_high = _mm256_shuffle_epi8(
        table(too_short | long_lead, too_short | long_lead, too_short | long_lead,
              too_short | long_lead, too_short | long_lead, too_short | long_lead,
              too_short | long_lead, too_short | long_lead,  // 0_______
              too_long | two_conts | overlong_2 | overlong_3 | overlong_4 | long_lead,  // 1000____
              too_long | two_conts | overlong_2 | overlong_3 | long_lead,  // 1001____
              too_long | two_conts | overlong_2 | long_lead,               // 101_____
              too_long | two_conts | overlong_2 | long_lead,
              too_short | long_lead, too_short | long_lead, too_short | long_lead,
              too_short | long_lead),                                      // 11______
        high_nibbles(v));
    const __m256i pair = _mm256_and_si256(_mm256_and_si256(by_prev1_high, by_prev1_low),
                                          by_byte_high);
    // Bit 7 where a lead two bytes back is E0 or above, or one three bytes
    // back is F0 or above: the third and fourth bytes of a sequence.
    const __m256i third = _mm256_subs_epu8(preceding<2>(v, prev), _mm256_set1_epi8(0x60));
    const __m256i fourth = _mm256_subs_epu8(preceding<3>(v, prev), _mm256_set1_epi8(0x70));
    const __m256i called_for = _mm256_and_si256(_mm256_or_si256(third, fourth),
                                                _mm256_set1_epi8(two_conts));
    return _mm256_xor_si256(pair, called_for);
}

// Non-zero where the last bytes of v begin a sequence that v does not
// finish: a lead in the last byte, a lead of three or four bytes in the one
// before, one of four bytes in the one before that.
inline __m256i unfinished(__m256i v) noexcept {
    const char none = static_cast<char>(0xFF);
    return _mm256_subs_epu8(
        v, _mm256_setr_epi8(none, none, none, none, none, none, none, none, none, none,
                            none, none, none, none, none, none, none, none, none, none,
                            none, none, none, none, none, none, none, none, none,
                            static_cast<char>(0xEF), static_cast<char>(0xDF),
                            static_cast<char>(0xBF)));
}

inline __m256i load(const unsigned char *p) noexcept {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

// Past the whole chunks of ASCII at p, two at a time while they last.
inline const unsigned char *past_ascii(const unsigned char *p, const unsigned char *end) noexcept {
    while (static_cast<size_t>(end - p) >= 2 * chunk_bytes) {
        const __m256i any = _mm256_or_si256(_mm256_or_si256(load(p), load(p + 32)),
                                            _mm256_or_si256(load(p + 64), load(p + 96)));
        if (_mm256_movemask_epi8(any) != 0) break;
        p += 2 * chunk_bytes;
    }
    while (static_cast<size_t>(end - p) >= chunk_bytes &&
           _mm256_movemask_epi8(_mm256_or_si256(load(p), load(p + 32))) == 0)
        p += chunk_bytes;
    return p;
}

// The n bytes at p (0 < n < 64), followed by zeros, in the 64 bytes at
// last: in two overlapping pieces where n is 8 or more, reading only the n
// bytes.
inline void copy_padded(unsigned char *last, const unsigned char *p, size_t n) noexcept {
    _mm256_store_si256(reinterpret_cast<__m256i *>(last), _mm256_setzero_si256());
    _mm256_store_si256(reinterpret_cast<__m256i *>(last + 32), _mm256_setzero_si256());
    if (n >= 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(last), load(p));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(last + n - 32), load(p + n - 32));
    } else if (n >= 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(last),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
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

// Whether a byte of a or b is F8 or above.
inline bool beyond_tables(__m256i a, __m256i b) noexcept {
    const __m256i high = _mm256_subs_epu8(_mm256_max_epu8(a, b), _mm256_set1_epi8(static_cast<char>(0xF7)));
    return _mm256_testz_si256(high, high) == 0;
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


// Indexes for a byte shuffle that moves a vector down by k bytes (the
// entries from k on), filling with zeros (0x80) from the top.
constexpr unsigned char down_by[32] = {0,    1,    2,    3,    4,    5,    6,    7,
                                       8,    9,    10,   11,   12,   13,   14,   15,
                                       0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                                       0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

// The high one of two overlapping loads, moved down by k bytes so that
// its bytes follow those of the low one.
inline __m128i moved_down(__m128i high, size_t k) noexcept {
    return _mm_shuffle_epi8(high, _mm_loadu_si128(reinterpret_cast<const __m128i *>(down_by + k)));
}

// The n bytes at s (4 <= n < 32) followed by zeros, in registers: two
// overlapping loads of 4, 8 or 16 bytes, reading only the n bytes.
inline __m256i short_vector(const unsigned char *s, size_t n) noexcept {
    if (n >= 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + n - 16));
        return _mm256_set_m128i(moved_down(high, 32 - n), low);
    }
    if (n >= 8) {
        const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(s));
        const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(s + n - 8));
        return _mm256_zextsi128_si256(_mm_unpacklo_epi64(low, moved_down(high, 16 - n)));
    }
    const __m128i low = _mm_loadu_si32(s);
    const __m128i high = _mm_loadu_si32(s + n - 4);
    return _mm256_zextsi128_si256(_mm_unpacklo_epi32(low, moved_down(high, 8 - n)));
}

// A text of 4 to 31 bytes, checked in one vector with zeros after it; one
// with a byte of F8 or above goes to the scalar kernel.
inline int very_short_text(const unsigned char *s, size_t len) noexcept {
    const __m256i v = short_vector(s, len);
    if (_mm256_movemask_epi8(v) == 0) return 1;
    const __m256i error = defects(v, _mm256_setzero_si256());
    if (_mm256_testz_si256(error, error)) return 1;
    if (!_mm256_testz_si256(error, _mm256_set1_epi8(long_lead))) return scalar::utf8_validate(s, len);
    return 0;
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
// when not. Without stretches, every chunk goes through the tables, and a
// byte of F8 or above gives -1, for a second pass with stretches, in which
// each chunk that holds such a byte goes to the scalar kernel.
template <bool with_stretches>
int check(const unsigned char *s, size_t len) noexcept {
    const unsigned char *p = s;
    const unsigned char *const end = s + len;
    // Where the vector check last began, at a character boundary.
    const unsigned char *start = s;
    const __m256i zero = _mm256_setzero_si256();
    __m256i error = zero;
    __m256i prev = zero;
    __m256i prev_unfinished = zero;
    while (static_cast<size_t>(end - p) >= chunk_bytes) {
        const __m256i a = load(p);
        const __m256i b = load(p + 32);
        if (_mm256_movemask_epi8(_mm256_or_si256(a, b)) == 0) {
            error = _mm256_or_si256(error, prev_unfinished);
            prev_unfinished = zero;
            prev = zero;
            p = past_ascii(p + chunk_bytes, end);
            continue;
        }
        if (with_stretches && beyond_tables(a, b)) {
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
        error = _mm256_or_si256(error, _mm256_or_si256(defects(a, prev), defects(b, a)));
        prev_unfinished = unfinished(b);
        prev = b;
        p += chunk_bytes;
    }
    const size_t left = static_cast<size_t>(end - p);
    if (left == 0) {
        error = _mm256_or_si256(error, prev_unfinished);
    } else {
        // The last bytes, followed by zeros: ASCII, which ends any sequence
        // the text leaves unfinished with a defect.
        alignas(32) unsigned char last[chunk_bytes];
        copy_padded(last, p, left);
        const __m256i a = _mm256_load_si256(reinterpret_cast<const __m256i *>(last));
        const __m256i b = _mm256_load_si256(reinterpret_cast<const __m256i *>(last + 32));
        if (with_stretches && beyond_tables(a, b)) {
            const unsigned char *from = boundary_before(start, p);
            if (!scalar::utf8_validate(from, static_cast<size_t>(end - from))) return 0;
        } else {
            error = _mm256_or_si256(error, _mm256_or_si256(defects(a, prev), defects(b, a)));
        }
    }
    if (_mm256_testz_si256(error, error)) return 1;
    if (!with_stretches && !_mm256_testz_si256(error, _mm256_set1_epi8(long_lead))) return -1;
    return 0;
}

}  // namespace

int strutil::unicode::avx2::utf8_validate(const unsigned char *s, size_t len) noexcept {
    if (len < 4) return scalar::utf8_validate(s, len);
    if (len < 32) return very_short_text(s, len);
    if (len < chunk_bytes) return short_text(s, len);
    const int verdict = check<false>(s, len);
    return verdict >= 0 ? verdict : check<true>(s, len);
}
