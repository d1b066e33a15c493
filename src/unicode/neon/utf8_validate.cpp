// The NEON kernel of utf8_validate, built for ARMv7-A with NEON (soft-float
// and hard-float builds) and for AArch64; it runs only on a CPU that reports
// NEON. It gives the scalar kernel's result for every input: texts shorter
// than vector_min_bytes, and every stretch that the vector test cannot
// prove well-formed, go to the scalar kernel.
//
// The vector test is the one of Keiser and Lemire ("Validating UTF-8 in
// less than one instruction per byte"), for sequences of one to four
// bytes. In a text without bytes F8..FF it is well-formed exactly when, at
// every position i,
//   - b[i] is a continuation byte (10xxxxxx) if and only if a lead byte
//     before it is long enough to reach it: b[i - 1] at least C0, b[i - 2]
//     at least E0 or b[i - 3] at least F0;
//   - b[i - 1], b[i] is not a pair that the lead tests reject: C0 or C1
//     followed by anything, E0 followed by 80..9F, F0 followed by 80..8F;
// and no sequence is left unfinished by the end of the text. Bytes before
// the text count as ASCII. Each condition looks at four bytes, so a 16-byte
// vector is checked from itself and the one before it, and a position
// checked twice gives the same answer. The pair tests and the b[i - 1]
// case come from three 16-entry tables indexed by the high and low nibble
// of b[i - 1] and the high nibble of b[i]: an error bit survives their and
// only for a rejected pair. The b[i - 2] and b[i - 3] cases must agree
// with the bit that the tables set where b[i - 1] and b[i] are both
// continuation bytes. A byte F8..FF is an error bit of its own, so the
// vector test proves nothing about five- and six-byte sequences and FE or
// FF: it leaves them to the scalar kernel.
//
// Where the vector test fails in a 64-byte chunk, the scalar kernel takes
// the text from the lead byte of the character before the chunk to the
// first byte after it that is not a continuation byte, and the vector test
// goes on from there. This gives the result of one scalar scan because
// where b[k] is not a continuation byte, the text is well-formed exactly
// when b[0..k) and b[k..len) both are.
#include "internal/neon.h"

#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"

namespace {

constexpr size_t chunk_bytes = 64;

// Below this many bytes the scalar kernel does less work than the setup
// and the overlapping last chunk of the vector test, which also reads the
// 16 bytes before it.
constexpr size_t vector_min_bytes = 80;

// Error bits of the pair tables. two_conts is bit 0, where the bit of the
// b[i - 2] and b[i - 3] cases lands after a shift right by 7.
constexpr uint8_t two_conts = 1 << 0;   // 10xxxxxx then 10xxxxxx
constexpr uint8_t too_short = 1 << 1;   // 11xxxxxx then 0xxxxxxx or 11xxxxxx
constexpr uint8_t too_long = 1 << 2;    // 0xxxxxxx then 10xxxxxx
constexpr uint8_t overlong_2 = 1 << 3;  // C0 or C1 then 10xxxxxx
constexpr uint8_t overlong_3 = 1 << 4;  // E0 then 80..9F
constexpr uint8_t overlong_4 = 1 << 5;  // F0 then 80..8F
constexpr uint8_t long_form = 1 << 6;   // F8..FF then anything
constexpr uint8_t carry = two_conts | too_short | too_long;

// Indexed by the high nibble of the byte before.
alignas(16) constexpr uint8_t prev_high_table[16] = {
    too_long, too_long, too_long, too_long,      // 0x00..0x3F
    too_long, too_long, too_long, too_long,      // 0x40..0x7F
    two_conts, two_conts, two_conts, two_conts,  // 0x80..0xBF
    too_short | overlong_2,                      // 0xC0..0xCF
    too_short,                                   // 0xD0..0xDF
    too_short | overlong_3,                      // 0xE0..0xEF
    too_short | overlong_4 | long_form,          // 0xF0..0xFF
};

// Indexed by the low nibble of the byte before.
alignas(16) constexpr uint8_t prev_low_table[16] = {
    carry | overlong_2 | overlong_3 | overlong_4,  // x0
    carry | overlong_2,                            // x1
    carry, carry, carry, carry, carry, carry,      // x2..x7
    carry | long_form, carry | long_form,          // x8, x9
    carry | long_form, carry | long_form,          // xA, xB
    carry | long_form, carry | long_form,          // xC, xD
    carry | long_form, carry | long_form,          // xE, xF
};

// Indexed by the high nibble of the byte itself.
constexpr uint8_t cont_8 = too_long | two_conts | overlong_2 | overlong_3 | overlong_4;
constexpr uint8_t cont_9 = too_long | two_conts | overlong_2 | overlong_3;
constexpr uint8_t cont_ab = too_long | two_conts | overlong_2;
constexpr uint8_t not_cont = too_short;
alignas(16) constexpr uint8_t cur_high_table[16] = {
    not_cont | long_form, not_cont | long_form,  // 0x00..0x1F
    not_cont | long_form, not_cont | long_form,  // 0x20..0x3F
    not_cont | long_form, not_cont | long_form,  // 0x40..0x5F
    not_cont | long_form, not_cont | long_form,  // 0x60..0x7F
    cont_8 | long_form, cont_9 | long_form,      // 0x80..0x9F
    cont_ab | long_form, cont_ab | long_form,    // 0xA0..0xBF
    not_cont | long_form, not_cont | long_form,  // 0xC0..0xDF
    not_cont | long_form, not_cont | long_form,  // 0xE0..0xFF
};

// Saturating-subtracted from the last 16 bytes of a stretch: nonzero where
// a sequence begun there is not finished within it (the last byte from C0
// on, the one before from E0, the one before that from F0; the longer
// forms are left to the scalar kernel anyway).
alignas(16) constexpr uint8_t unfinished_bound[16] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0 - 1, 0xE0 - 1, 0xC0 - 1,
};

#if defined(__aarch64__)
// t[idx] for every byte; idx is 0..15.
inline uint8x16_t lookup(uint8x16_t t, uint8x16_t idx) noexcept { return vqtbl1q_u8(t, idx); }

inline bool ascii(uint8x16_t max) noexcept { return vmaxvq_u8(max) < 0x80; }

inline bool any_set(uint8x16_t v) noexcept { return vmaxvq_u8(v) != 0; }
#else
// ARMv7 looks up eight indices at a time, in a table of two D registers.
// Written out because GCC joins the halves that vtbl2_u8 gives with two
// extra moves; the result must not share a register with the table, which
// the second lookup still reads.
inline uint8x16_t lookup(uint8x16_t t, uint8x16_t idx) noexcept {
    uint8x16_t r;
    __asm__("vtbl.8 %e0, {%e1, %f1}, %e2\n\tvtbl.8 %f0, {%e1, %f1}, %f2"
            : "=&w"(r)
            : "w"(t), "w"(idx));
    return r;
}

// ARMv7 has no reduction across a vector: pairwise maxima down to four
// bytes, tested in a core register.
inline bool ascii(uint8x16_t max) noexcept {
    uint8x8_t d = vpmax_u8(vget_low_u8(max), vget_high_u8(max));
    d = vpmax_u8(d, d);
    return (vget_lane_u32(vreinterpret_u32_u8(d), 0) & 0x80808080u) == 0;
}

inline bool any_set(uint8x16_t v) noexcept {
    const uint32x2_t d = vreinterpret_u32_u8(vorr_u8(vget_low_u8(v), vget_high_u8(v)));
    return (vget_lane_u32(d, 0) | vget_lane_u32(d, 1)) != 0;
}
#endif

struct Tables {
    uint8x16_t prev_high = vld1q_u8(prev_high_table);
    uint8x16_t prev_low = vld1q_u8(prev_low_table);
    uint8x16_t cur_high = vld1q_u8(cur_high_table);
};

// The error bits of the 16 positions of cur, prev holding the 16 bytes
// before them.
inline uint8x16_t errors(const Tables &t, uint8x16_t prev, uint8x16_t cur) noexcept {
    const uint8x16_t prev1 = vextq_u8(prev, cur, 15);
    const uint8x16_t pair =
        vandq_u8(vandq_u8(lookup(t.prev_high, vshrq_n_u8(prev1, 4)),
                          lookup(t.prev_low, vandq_u8(prev1, vdupq_n_u8(0x0F)))),
                 lookup(t.cur_high, vshrq_n_u8(cur, 4)));
    const uint8x16_t prev2 = vextq_u8(prev, cur, 14);
    const uint8x16_t prev3 = vextq_u8(prev, cur, 13);
    // Bit 7 set where b[i - 2] >= E0 or b[i - 3] >= F0.
    const uint8x16_t reached = vorrq_u8(vqsubq_u8(prev2, vdupq_n_u8(0xE0 - 0x80)),
                                        vqsubq_u8(prev3, vdupq_n_u8(0xF0 - 0x80)));
    return veorq_u8(pair, vshrq_n_u8(reached, 7));
}

inline uint8x16_t chunk_errors(const Tables &t, uint8x16_t prev, uint8x16_t v0, uint8x16_t v1,
                               uint8x16_t v2, uint8x16_t v3) noexcept {
    uint8x16_t e = errors(t, prev, v0);
    e = vorrq_u8(e, errors(t, v0, v1));
    e = vorrq_u8(e, errors(t, v1, v2));
    return vorrq_u8(e, errors(t, v2, v3));
}

inline uint8x16_t unfinished_in(uint8x16_t v) noexcept {
    return vqsubq_u8(v, vld1q_u8(unfinished_bound));
}

// Whether the 64 bytes at p are all ASCII. They are loaded in an order of
// their own, which does not matter to their maximum.
inline bool ascii_chunk(const unsigned char *p) noexcept {
    const uint8x16x2_t a = vld2q_u8(p);
    const uint8x16x2_t b = vld2q_u8(p + 32);
    return ascii(vmaxq_u8(vmaxq_u8(a.val[0], a.val[1]), vmaxq_u8(b.val[0], b.val[1])));
}

// The vector test of the text from p to end, at least vector_min_bytes,
// taken alone (bytes before p count as ASCII): end when it is proven
// well-formed, else the start of a chunk before which every position is
// proven.
//
// Whole chunks from p while more than a chunk is left, then the last 64
// bytes, checked again from the 16 bytes before them. A run of ASCII
// chunks is only scanned: its positions can only break a rule by a
// sequence left unfinished before it. It leaves prev as it was, which is
// sound: a prev that ends with no unfinished sequence checks the next
// chunk as ASCII bytes would.
inline const unsigned char *proven_until(const Tables &t, const unsigned char *p,
                                         const unsigned char *end) noexcept {
    const unsigned char *const last = end - chunk_bytes;
    uint8x16_t prev = vdupq_n_u8(0);  // the last 16 bytes of the last chunk
                                      // not all ASCII
    for (; p < last; p += chunk_bytes) {
        const uint8x16_t v0 = vld1q_u8(p);
        const uint8x16_t v1 = vld1q_u8(p + 16);
        const uint8x16_t v2 = vld1q_u8(p + 32);
        const uint8x16_t v3 = vld1q_u8(p + 48);
        if (ascii(vmaxq_u8(vmaxq_u8(v0, v1), vmaxq_u8(v2, v3)))) {
            if (any_set(unfinished_in(prev))) return p;
            while (p + chunk_bytes < last && ascii_chunk(p + chunk_bytes)) p += chunk_bytes;
            continue;
        }
        if (any_set(chunk_errors(t, prev, v0, v1, v2, v3))) return p;
        prev = v3;
    }
    const uint8x16_t before = vld1q_u8(last - 16);
    const uint8x16_t v0 = vld1q_u8(last);
    const uint8x16_t v1 = vld1q_u8(last + 16);
    const uint8x16_t v2 = vld1q_u8(last + 32);
    const uint8x16_t v3 = vld1q_u8(last + 48);
    if (ascii(vmaxq_u8(vmaxq_u8(v0, v1), vmaxq_u8(v2, v3))))
        return any_set(unfinished_in(before)) ? last : end;
    const uint8x16_t e = chunk_errors(t, before, v0, v1, v2, v3);
    return any_set(vorrq_u8(e, unfinished_in(v3))) ? last : end;
}

inline bool is_continuation(unsigned int b) noexcept { return (b & 0xC0) == 0x80; }

[[gnu::noinline]] int validate_vector(const unsigned char *s, size_t len) noexcept {
    const Tables t;
    const unsigned char *p = s;
    const unsigned char *const end = s + len;
    while (static_cast<size_t>(end - p) >= vector_min_bytes) {
        const unsigned char *const q = proven_until(t, p, end);
        if (q == end) return 1;
        // From the lead byte of the character that holds q[-1] (past which
        // the text is proven) to the first byte after the chunk at q that is
        // not a continuation byte, or the end.
        const unsigned char *from = q;
        if (from > p) {
            --from;
            while (from > p && is_continuation(*from)) --from;
        }
        const unsigned char *to = q + chunk_bytes;
        while (to < end && is_continuation(*to)) ++to;
        if (!strutil::unicode::scalar::utf8_validate(from, static_cast<size_t>(to - from)))
            return 0;
        p = to;
    }
    return strutil::unicode::scalar::utf8_validate(p, static_cast<size_t>(end - p));
}

}  // namespace

int strutil::unicode::neon::utf8_validate(const unsigned char *s, size_t len) noexcept {
    if (len < vector_min_bytes) return scalar::utf8_validate(s, len);
    return validate_vector(s, len);
}
