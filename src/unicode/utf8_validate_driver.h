// The one algorithm of the vector kernels of utf8_validate (NEON in
// src/unicode/neon/, SSE2 and AVX2 in src/unicode/x86/): its loop, its
// short-text and fallback policy and the proof that it gives the scalar
// kernel's result. Each of those files defines a struct of primitives for
// its instruction set and includes this header; everything here lives in
// an unnamed namespace, so every kernel compiles its own copy for its own
// instructions.
//
// The vector test is the one of Keiser and Lemire ("Validating UTF-8 in
// less than one instruction per byte") with this library's rules: in a text
// without bytes F8..FF, well-formed exactly when at every position i
//   - b[i] is a continuation byte (10xxxxxx) if and only if a lead byte
//     before it reaches it: b[i - 1] at least C0, b[i - 2] at least E0 or
//     b[i - 3] at least F0;
//   - b[i - 1], b[i] is no pair that the lead tests reject: C0 or C1
//     followed by anything, E0 followed by 80..9F, F0 followed by 80..8F;
// and no sequence is left unfinished by the end of the text. Surrogate
// values and values above U+10FFFF are no defects. Bytes before the text
// count as ASCII. Each condition looks at four bytes, so a vector is
// checked from itself and the one before it (`defects`), and a position
// checked twice gives the same answer.
//
// The text goes in chunks of 64 bytes. A chunk whose bytes are all ASCII
// holds no defect and is only scanned; inside any other chunk, so is each
// vector of ASCII. What the vector before an ASCII one leaves unfinished
// is a defect there (`unfinished_bound`), and ASCII is context for the
// vector after it as any ASCII bytes would be. Every other vector goes
// through the test. The last bytes (fewer than 64), and a whole text
// shorter than 64, form one chunk padded with zeros in registers: the
// vector that holds the text's end is read by one load that ends at the
// text's last byte and is moved down (`last_bytes`), or, in a text shorter
// than a vector, gathered by loads that read only its bytes
// (`first_bytes`). A zero byte after the last one is ASCII, so a sequence
// cut by the end is a defect without a test of its own. Texts shorter than
// isa::vector_min_bytes (4 to 16: where the scalar kernel's byte steps cost
// less than setting up the registers) are told ASCII in core registers, or
// go to the scalar kernel; those of fewer than 4 bytes always go to it.
//
// Defects are gathered in a register and tested once, at the end. The test
// proves nothing where a byte F8..FF occurs (five- and six-byte sequences,
// FE, FF): the test marks each position after such a byte with a bit of
// its own, or the kernel keeps the largest byte of the text. (Such a byte
// last in the text or before ASCII is a defect whatever follows.) A text
// that holds one goes to the scalar kernel whole. Such texts are rare (no
// encoder of today writes five- or six-byte forms, and FE and FF never
// occur), and most of them are not text, where the scalar kernel stops at
// the first defect.
#ifndef STRUTIL_UNICODE_UTF8_VALIDATE_DRIVER_H
#define STRUTIL_UNICODE_UTF8_VALIDATE_DRIVER_H

#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"

namespace strutil::unicode {
namespace {

constexpr size_t validate_chunk_bytes = 64;

// The defects of a pair of bytes (b[i - 1], b[i]), one bit each, for the
// kernels that look them up by nibble: `two_conts` is the bit that a lead
// two or three bytes back cancels, and each kernel puts it where its
// instructions move that lead's mark most cheaply; the others take the
// bits left, in this order.
struct pair_bits {
    uint8_t two_conts;   // 10xxxxxx then 10xxxxxx
    uint8_t too_short;   // 11xxxxxx then 0xxxxxxx or 11xxxxxx
    uint8_t too_long;    // 0xxxxxxx then 10xxxxxx
    uint8_t overlong_2;  // C0 or C1 then 10xxxxxx
    uint8_t overlong_3;  // E0 then 80..9F
    uint8_t overlong_4;  // F0 then 80..8F
    uint8_t long_lead;   // F8..FF then anything: beyond the rules
};

constexpr pair_bits pair_bits_with_two_conts_at(int bit) noexcept {
    uint8_t left[7] = {};
    for (int b = 0, k = 0; b < 8; ++b)
        if (b != bit) left[k++] = static_cast<uint8_t>(1u << b);
    return {static_cast<uint8_t>(1u << bit), left[0], left[1], left[2], left[3], left[4], left[5]};
}

// Three 16-entry tables, indexed by the high and the low nibble of b[i - 1]
// and the high nibble of b[i]: a bit survives the and of their entries
// only for a pair that breaks its rule.
struct pair_tables {
    uint8_t prev_high[16];
    uint8_t prev_low[16];
    uint8_t cur_high[16];
};

constexpr pair_tables make_pair_tables(pair_bits b) noexcept {
    pair_tables t{};
    const uint8_t carry = b.two_conts | b.too_short | b.too_long;
    const uint8_t cont = b.too_long | b.two_conts;
    for (int n = 0; n < 16; ++n) {
        t.prev_high[n] = n < 8 ? b.too_long : n < 12 ? b.two_conts : b.too_short;
        t.prev_low[n] = carry;
        t.cur_high[n] = n < 8 || n >= 12 ? b.too_short : cont;
    }
    t.prev_high[0xC] |= b.overlong_2;
    t.prev_high[0xE] |= b.overlong_3;
    t.prev_high[0xF] |= b.overlong_4 | b.long_lead;
    for (int n = 8; n < 16; ++n) t.prev_low[n] |= b.long_lead;
    for (int n = 0; n < 16; ++n) t.cur_high[n] |= b.long_lead;
    t.prev_low[0x0] |= b.overlong_2 | b.overlong_3 | b.overlong_4;
    t.prev_low[0x1] |= b.overlong_2;
    t.cur_high[0x8] |= b.overlong_2 | b.overlong_3 | b.overlong_4;
    t.cur_high[0x9] |= b.overlong_2 | b.overlong_3;
    t.cur_high[0xA] |= b.overlong_2;
    t.cur_high[0xB] |= b.overlong_2;
    return t;
}

// Saturating-subtracted from the last bytes of a vector: nonzero where a
// sequence begun there is not finished within it (the last byte from C0
// on, the one before from E0, the one before that from F0). A kernel of w
// bytes a vector reads the last w entries.
alignas(32) constexpr uint8_t unfinished_bound[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0 - 1, 0xE0 - 1, 0xC0 - 1,
};

// The summary of a chunk's vectors for kernels whose instructions give the
// sign bits of a vector as an int (x86's movemask, isa::sign_mask): one
// mask a vector.
template <size_t n>
struct sign_masks {
    int mask[n];

    bool all_ascii() const noexcept {
        int any = 0;
        for (int m : mask) any |= m;
        return any == 0;
    }
    bool none_ascii() const noexcept {
        for (int m : mask)
            if (m == 0) return false;
        return true;
    }
    bool ascii_at(size_t i) const noexcept { return mask[i] == 0; }
};

template <typename isa>
concept has_sign_mask = requires(typename isa::vec v) { isa::sign_mask(v); };

template <typename isa, size_t n>
inline auto tops_of(const typename isa::vec (&v)[n]) noexcept {
    if constexpr (has_sign_mask<isa>) {
        sign_masks<n> t;
        for (size_t i = 0; i < n; ++i) t.mask[i] = isa::sign_mask(v[i]);
        return t;
    } else {
        return isa::tops_of(v);
    }
}

// Whether the vectors v are all ASCII: with sign masks, their bytes or-ed
// and told by one mask (a mask a vector, or-ed in core registers, costs
// more on the shortest texts).
template <typename isa, size_t n>
inline bool ascii_vectors(const typename isa::vec (&v)[n]) noexcept {
    if constexpr (has_sign_mask<isa>) {
        typename isa::vec any = v[0];
        for (size_t i = 1; i < n; ++i) any = isa::either(any, v[i]);
        return isa::sign_mask(any) == 0;
    } else {
        return isa::tops_of(v).all_ascii();
    }
}

// Whether the `chunks` chunks of 64 bytes at p are all ASCII: their bytes
// or-ed (with sign masks) or their largest bytes (isa::chunk_top) in one
// vector, told by one move to a core register.
template <typename isa, size_t chunks>
inline bool ascii_chunks(const unsigned char *p) noexcept {
    if constexpr (has_sign_mask<isa>) {
        typename isa::vec any = isa::load(p);
        for (size_t at = isa::width; at < chunks * validate_chunk_bytes; at += isa::width)
            any = isa::either(any, isa::load(p + at));
        return isa::sign_mask(any) == 0;
    } else {
        typename isa::vec m = isa::chunk_top(p);
        for (size_t c = 1; c < chunks; ++c)
            m = isa::top(m, isa::chunk_top(p + c * validate_chunk_bytes));
        return isa::ascii(m);
    }
}

// v, computed here and not before, where the kernel says how.
template <typename isa>
inline typename isa::vec settled(typename isa::vec v) noexcept {
    if constexpr (requires { isa::settled(v); })
        return isa::settled(v);
    else
        return v;
}

// The k bytes at p (4 <= k <= 8) in the low bytes of a word, zeros above:
// two loads of four that overlap, reading only those bytes.
inline uint64_t first_bytes_word(const unsigned char *p, size_t k) noexcept {
    uint32_t low, high;
    __builtin_memcpy(&low, p, 4);
    __builtin_memcpy(&high, p + k - 4, 4);
    return low | (static_cast<uint64_t>(high) >> (8 * (8 - k)) << 32);
}

// The kernel's choices where it makes one, else the usual ones: texts from
// 4 bytes on checked in registers, the short ones inline, and the ASCII
// vectors of a chunk skipped one by one.
template <typename isa>
constexpr size_t vector_min_bytes() noexcept {
    if constexpr (requires { isa::vector_min_bytes; })
        return isa::vector_min_bytes;
    else
        return 4;
}
template <typename isa>
constexpr bool short_inline() noexcept {
    if constexpr (requires { isa::short_inline; })
        return isa::short_inline;
    else
        return true;
}
template <typename isa>
constexpr bool skips_ascii_vectors() noexcept {
    if constexpr (requires { isa::skips_ascii_vectors; })
        return isa::skips_ascii_vectors;
    else
        return true;
}

// The left bytes before end (0 < left < 64) followed by zeros, in the
// vectors v; `room`: w bytes before end are the text's.
template <typename isa, size_t n>
inline void last_chunk(typename isa::vec (&v)[n], const unsigned char *p,
                       const unsigned char *end, bool room) noexcept {
    constexpr size_t w = isa::width;
    const size_t left = static_cast<size_t>(end - p);
    for (size_t i = 0; i < n; ++i) {
        const size_t at = i * w;
        if (at + w <= left)
            v[i] = isa::load(p + at);
        else if (at >= left)
            v[i] = isa::zero();
        else if (i == 0 && !room)
            v[i] = isa::first_bytes(p, left);
        else
            v[i] = isa::last_bytes(end, left - at);
    }
}

// The vector test of the len bytes at s (len >= isa::vector_min_bytes):
// 1 or 0 as the scalar kernel, which takes the text where a byte F8..FF
// makes the test unsure.
//
// The primitives of `isa` (w = isa::width, 16 or 32, bytes to a vector):
// - load(p) w bytes; zero(); splat(b); either(a, b) or; both(a, b) and;
//   top(a, b) byte-wise maximum; subs(a, b) byte-wise saturating
//   subtraction; any(v) some byte is nonzero;
// - either sign_mask(v), the sign bits of v as an int; or chunk_top(p), a
//   vector of the largest of the 64 bytes at p, ascii(v), whether the
//   bytes of v are below 0x80, and tops_of(v), a summary of the vectors of
//   a chunk: all_ascii() whether every byte is below 0x80, none_ascii()
//   whether every vector holds a byte from 0x80 on, ascii_at(i) whether
//   the bytes of vector i are below 0x80;
// - k.defects(cur, prev): nonzero bytes where the positions of cur, prev
//   holding the w bytes before them, break a rule; where a byte F8..FF
//   precedes one, the bit long_lead_bit (0: the kernel has none, and the
//   largest byte is kept instead) and anything else;
// - last_bytes(end, k): the k bytes before end (0 <= k < w) followed by
//   zeros, where w bytes before end are readable; first_bytes(p, k): the k
//   bytes at p (4 <= k < w) followed by zeros, reading only them;
// - optionally settled(v): v, computed there and not before, so that no
//   test of a vector runs ahead of the branch that skips it; and the
//   choices above (vector_min_bytes, short_inline, skips_ascii_vectors).
template <typename isa>
[[gnu::noinline]] int validate_pass(const unsigned char *s, size_t len) noexcept {
    using vec = typename isa::vec;
    constexpr size_t w = isa::width;
    constexpr size_t n = validate_chunk_bytes / w;
    constexpr bool keep_top = isa::long_lead_bit == 0;
    const isa k;
    const unsigned char *p = s;
    const unsigned char *const end = s + len;
    const vec zero = isa::zero();
    const vec bound = isa::load(unfinished_bound + sizeof unfinished_bound - w);
    vec error = zero;
    vec top = zero;
    vec prev = zero;  // the w bytes before p, or ASCII in their place

    // The vectors of the chunk v, not all ASCII: an ASCII vector holds no
    // defect, but what the one before it leaves unfinished is one. `whole`:
    // the chunk is 64 bytes of the text, else its last bytes followed by
    // zeros.
    const auto check_vectors = [&](const vec (&v)[n], const auto &tops, bool whole) {
        if (!skips_ascii_vectors<isa>() || (whole && tops.none_ascii())) {
            for (size_t i = 0; i < n; ++i) {
                error = isa::either(error, k.defects(v[i], i == 0 ? prev : v[i - 1]));
                if constexpr (keep_top) top = isa::top(top, v[i]);
            }
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            const vec before = i == 0 ? prev : v[i - 1];
            if (tops.ascii_at(i)) {
                error = isa::either(error, isa::subs(before, bound));
            } else {
                error = isa::either(error, k.defects(settled<isa>(v[i]), before));
                if constexpr (keep_top) top = isa::top(top, v[i]);
            }
        }
    };

    // After an ASCII chunk, the chunks that follow are only scanned while
    // they are ASCII too: one, and after two in a row, two at a time.
    while (static_cast<size_t>(end - p) >= validate_chunk_bytes) {
        vec v[n];
        for (size_t i = 0; i < n; ++i) v[i] = isa::load(p + i * w);
        const auto tops = tops_of<isa>(v);
        if (tops.all_ascii()) {
            error = isa::either(error, isa::subs(prev, bound));
            prev = zero;
            p += validate_chunk_bytes;
            if (static_cast<size_t>(end - p) >= validate_chunk_bytes && ascii_chunks<isa, 1>(p)) {
                p += validate_chunk_bytes;
                while (static_cast<size_t>(end - p) >= 2 * validate_chunk_bytes &&
                       ascii_chunks<isa, 2>(p))
                    p += 2 * validate_chunk_bytes;
            }
            continue;
        }
        check_vectors(v, tops, true);
        prev = v[n - 1];
        p += validate_chunk_bytes;
    }
    if (p == end) {
        error = isa::either(error, isa::subs(prev, bound));
    } else {
        vec v[n];
        last_chunk<isa>(v, p, end, true);
        const auto tops = tops_of<isa>(v);
        if (tops.all_ascii())
            error = isa::either(error, isa::subs(prev, bound));
        else
            check_vectors(v, tops, false);
    }
    vec beyond;
    if constexpr (keep_top)
        beyond = isa::subs(top, isa::splat(0xF7));
    else
        beyond = isa::both(error, isa::splat(isa::long_lead_bit));
    if (!isa::any(isa::either(error, beyond))) return 1;
    return isa::any(beyond) ? scalar::utf8_validate(s, len) : 0;
}

// Whether the k bytes at p (4 <= k <= 16) are all ASCII, from two words
// that overlap.
inline bool ascii_bytes(const unsigned char *p, size_t k) noexcept {
    if (k >= 8) {
        uint64_t a, b;
        __builtin_memcpy(&a, p, 8);
        __builtin_memcpy(&b, p + k - 8, 8);
        return ((a | b) & 0x8080808080808080u) == 0;
    }
    uint32_t a, b;
    __builtin_memcpy(&a, p, 4);
    __builtin_memcpy(&b, p + k - 4, 4);
    return ((a | b) & 0x80808080u) == 0;
}

// A text shorter than a chunk (len >= isa::vector_min_bytes), in m
// vectors padded with zeros: told ASCII before any table is loaded, else
// every vector that holds its bytes, and the one after them, tested. With
// m < n the text fills m - 1 vectors and fewer than w bytes of the last
// ((m - 1) * w <= len < m * w), which is read by one load ending at the
// text's end, or gathered from its bytes alone where m is 1: the code has
// no branch on the length. With m == n, any length below a chunk.
template <typename isa, size_t m>
inline int validate_short(const unsigned char *s, size_t len) noexcept {
    using vec = typename isa::vec;
    constexpr size_t w = isa::width;
    constexpr size_t n = validate_chunk_bytes / w;
    static_assert(m >= 1 && m <= n);
    vec v[m];
    if constexpr (m < n) {
        for (size_t i = 0; i + 1 < m; ++i) v[i] = isa::load(s + i * w);
        v[m - 1] = m == 1 ? isa::first_bytes(s, len) : isa::last_bytes(s + len, len - (m - 1) * w);
    } else {
        last_chunk<isa>(v, s, s + len, len >= w);
    }
    if (ascii_vectors<isa>(v)) return 1;
    const isa k;
    vec error = k.defects(v[0], isa::zero());
    for (size_t i = 1; i < m && (m < n || i * w <= len); ++i)
        error = isa::either(error, k.defects(v[i], v[i - 1]));
    vec beyond;
    if constexpr (isa::long_lead_bit == 0) {
        vec t = v[0];
        for (size_t i = 1; i < m; ++i) t = isa::top(t, v[i]);
        beyond = isa::subs(t, isa::splat(0xF7));
    } else {
        beyond = isa::both(error, isa::splat(isa::long_lead_bit));
    }
    if (!isa::any(isa::either(error, beyond))) return 1;
    return isa::any(beyond) ? scalar::utf8_validate(s, len) : 0;
}

// A text shorter than a chunk, inline in one path for each count of
// vectors; or, where the kernel keeps its code small (isa::short_inline
// false), in one path out of line for every length: the kernel then needs
// no stack frame for the shortest texts, where a frame costs more than the
// call.
template <typename isa, size_t m = 1>
inline int validate_short_inline(const unsigned char *s, size_t len) noexcept {
    constexpr size_t n = validate_chunk_bytes / isa::width;
    if constexpr (m < n)
        if (len >= m * isa::width) return validate_short_inline<isa, m + 1>(s, len);
    return validate_short<isa, m>(s, len);
}
template <typename isa>
[[gnu::noinline]] int validate_short_out_of_line(const unsigned char *s, size_t len) noexcept {
    return validate_short<isa, validate_chunk_bytes / isa::width>(s, len);
}

// The kernel: utf8_validate's contract and the scalar kernel's result. A
// text shorter than isa::vector_min_bytes is told ASCII in core registers,
// or goes to the scalar kernel.
template <typename isa>
inline int validate_utf8(const unsigned char *s, size_t len) noexcept {
    static_assert(vector_min_bytes<isa>() >= 4 && vector_min_bytes<isa>() <= 17);
    if (len < 4) return scalar::utf8_validate(s, len);
    if (len < vector_min_bytes<isa>()) return ascii_bytes(s, len) ? 1 : scalar::utf8_validate(s, len);
    if (len < validate_chunk_bytes) {
        if constexpr (short_inline<isa>())
            return validate_short_inline<isa>(s, len);
        else
            return validate_short_out_of_line<isa>(s, len);
    }
    return validate_pass<isa>(s, len);
}

}  // namespace
}  // namespace strutil::unicode

#endif  // STRUTIL_UNICODE_UTF8_VALIDATE_DRIVER_H
