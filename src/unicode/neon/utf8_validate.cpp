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
// the text from the lead byte of the character that holds the byte before
// the chunk (up to which the text is proven) to the first byte after the
// chunk that is not a continuation byte, and the vector test goes on from
// there. This gives the result of one scalar scan because, where b[k] is
// not a continuation byte, the text is well-formed exactly when b[0..k)
// and b[k..len) both are.
#include "internal/neon.h"

#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"

namespace {

constexpr size_t chunk_bytes = 64;

// The vector test reads the last 64 bytes of a text and the 16 before
// them; below this many bytes its setup costs more than it saves, and the
// scalar kernel takes the text whole.
constexpr size_t vector_min_bytes = 80;

// Error bits of the pair tables. two_conts is bit 0, where the bit of the
// b[i - 2] and b[i - 3] cases lands after a shift right by 7. Bit 7 is no
// error: it survives the and where b[i] is not ASCII, so the error bits of
// a chunk also tell whether it is all ASCII.
constexpr uint8_t two_conts = 1 << 0;   // 10xxxxxx then 10xxxxxx
constexpr uint8_t too_short = 1 << 1;   // 11xxxxxx then 0xxxxxxx or 11xxxxxx
constexpr uint8_t too_long = 1 << 2;    // 0xxxxxxx then 10xxxxxx
constexpr uint8_t overlong_2 = 1 << 3;  // C0 or C1 then 10xxxxxx
constexpr uint8_t overlong_3 = 1 << 4;  // E0 then 80..9F
constexpr uint8_t overlong_4 = 1 << 5;  // F0 then 80..8F
constexpr uint8_t long_form = 1 << 6;   // F8..FF then anything
constexpr uint8_t not_ascii = 1 << 7;   // anything then 80..FF
constexpr uint8_t carry = two_conts | too_short | too_long | not_ascii;

// Indexed by the high nibble of the byte before.
constexpr uint8_t ascii_1 = too_long | not_ascii;
constexpr uint8_t cont_1 = two_conts | not_ascii;
alignas(16) constexpr uint8_t prev_high_table[16] = {
    ascii_1, ascii_1, ascii_1, ascii_1,              // 0x00..0x3F
    ascii_1, ascii_1, ascii_1, ascii_1,              // 0x40..0x7F
    cont_1, cont_1, cont_1, cont_1,                  // 0x80..0xBF
    too_short | overlong_2 | not_ascii,              // 0xC0..0xCF
    too_short | not_ascii,                           // 0xD0..0xDF
    too_short | overlong_3 | not_ascii,              // 0xE0..0xEF
    too_short | overlong_4 | long_form | not_ascii,  // 0xF0..0xFF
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
constexpr uint8_t ascii_2 = too_short | long_form;
constexpr uint8_t cont_8 = too_long | two_conts | overlong_2 | overlong_3 | overlong_4;
constexpr uint8_t cont_9 = too_long | two_conts | overlong_2 | overlong_3;
constexpr uint8_t cont_ab = too_long | two_conts | overlong_2;
constexpr uint8_t lead_2 = too_short | long_form | not_ascii;
alignas(16) constexpr uint8_t cur_high_table[16] = {
    ascii_2, ascii_2, ascii_2, ascii_2,                          // 0x00..0x3F
    ascii_2, ascii_2, ascii_2, ascii_2,                          // 0x40..0x7F
    cont_8 | long_form | not_ascii, cont_9 | long_form | not_ascii,  // 0x80..0x9F
    cont_ab | long_form | not_ascii, cont_ab | long_form | not_ascii,  // 0xA0..0xBF
    lead_2, lead_2, lead_2, lead_2,                              // 0xC0..0xFF
};

// Saturating-subtracted from the last 16 bytes of a stretch: nonzero where
// a sequence begun there is not finished within it (the last byte from C0
// on, the one before from E0, the one before that from F0; the longer
// forms are left to the scalar kernel anyway).
alignas(16) constexpr uint8_t unfinished_bound[16] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0 - 1, 0xE0 - 1, 0xC0 - 1,
};

// The bits of errors() that are errors.
constexpr uint8_t error_bits = static_cast<uint8_t>(~not_ascii);

#if defined(__aarch64__)
// t[idx] for every byte; idx is 0..15.
inline uint8x16_t lookup(uint8x16_t t, uint8x16_t idx) noexcept { return vqtbl1q_u8(t, idx); }

inline uint8x16x4_t load_chunk(const unsigned char *p) noexcept { return vld1q_u8_x4(p); }

// The largest of the 64 bytes at p.
inline uint8x16_t chunk_max(const unsigned char *p) noexcept {
    const uint8x16x4_t a = vld1q_u8_x4(p);
    return vmaxq_u8(vmaxq_u8(a.val[0], a.val[1]), vmaxq_u8(a.val[2], a.val[3]));
}

inline bool ascii(uint8x16_t max) noexcept { return vmaxvq_u8(max) < 0x80; }

// In each byte, the bits that some byte of v has.
using ByteBits = uint64_t;
inline ByteBits byte_bits(uint8x16_t v) noexcept {
    return vget_lane_u64(vreinterpret_u64_u8(vorr_u8(vget_low_u8(v), vget_high_u8(v))), 0);
}
constexpr ByteBits each_byte(uint8_t b) noexcept { return 0x0101010101010101u * b; }
#else
inline uint8x16x4_t load_chunk(const unsigned char *p) noexcept {
    return {{vld1q_u8(p), vld1q_u8(p + 16), vld1q_u8(p + 32), vld1q_u8(p + 48)}};
}

// The largest of the 64 bytes at p, loaded in an order of their own: two
// instructions instead of four, since ARMv7 loads 32 bytes in one only as
// interleaved pairs.
inline uint8x16_t chunk_max(const unsigned char *p) noexcept {
    const uint8x16x2_t a = vld2q_u8(p);
    const uint8x16x2_t b = vld2q_u8(p + 32);
    return vmaxq_u8(vmaxq_u8(a.val[0], a.val[1]), vmaxq_u8(b.val[0], b.val[1]));
}

// ARMv7 has no reduction across a vector: pairwise maxima down to four
// bytes, tested in a core register.
inline bool ascii(uint8x16_t max) noexcept {
    uint8x8_t d = vpmax_u8(vget_low_u8(max), vget_high_u8(max));
    d = vpmax_u8(d, d);
    return (vget_lane_u32(vreinterpret_u32_u8(d), 0) & 0x80808080u) == 0;
}

// In each byte, the bits that some byte of v has. Both words go to core
// registers in one move, which is slow on Cortex-A8 and A9; GCC would make
// it two.
using ByteBits = uint32_t;
inline ByteBits byte_bits(uint8x16_t v) noexcept {
    const uint8x8_t d = vorr_u8(vget_low_u8(v), vget_high_u8(v));
    uint32_t low, high;
    __asm__("vmov %0, %1, %P2" : "=r"(low), "=r"(high) : "w"(d));
    return low | high;
}
constexpr ByteBits each_byte(uint8_t b) noexcept { return 0x01010101u * b; }
#endif

// Loaded in a constructor: clang's vld1q_u8 is a statement expression,
// which a default member initializer cannot hold.
struct Tables {
    Tables() noexcept
        : prev_high(vld1q_u8(prev_high_table)),
          prev_low(vld1q_u8(prev_low_table)),
          cur_high(vld1q_u8(cur_high_table)) {}
    uint8x16_t prev_high;
    uint8x16_t prev_low;
    uint8x16_t cur_high;
};

// The error bits of the 16 positions of cur, prev holding the 16 bytes
// before them.
inline uint8x16_t errors(const Tables &t, uint8x16_t prev, uint8x16_t cur) noexcept {
    const uint8x16_t low_nibble = vdupq_n_u8(0x0F);
    const uint8x16_t third_from = vdupq_n_u8(0xE0 - 0x80);
    const uint8x16_t fourth_from = vdupq_n_u8(0xF0 - 0x80);
#if defined(__aarch64__)
    const uint8x16_t prev1 = vextq_u8(prev, cur, 15);
    const uint8x16_t pair =
        vandq_u8(vandq_u8(lookup(t.prev_high, vshrq_n_u8(prev1, 4)),
                          lookup(t.prev_low, vandq_u8(prev1, low_nibble))),
                 lookup(t.cur_high, vshrq_n_u8(cur, 4)));
    const uint8x16_t prev2 = vextq_u8(prev, cur, 14);
    const uint8x16_t prev3 = vextq_u8(prev, cur, 13);
    // Bit 7 set where b[i - 2] >= E0 or b[i - 3] >= F0.
    const uint8x16_t reached =
        vorrq_u8(vqsubq_u8(prev2, third_from), vqsubq_u8(prev3, fourth_from));
    return veorq_u8(pair, vshrq_n_u8(reached, 7));
#else
    // The same steps, written out: ARMv7 looks up eight indices at a time
    // in a table of two D registers, and GCC's own allocation of the
    // halves costs moves and spills in this loop.
    uint8x16_t e, a, b;
    __asm__(
        "vext.8   %q[a], %q[prev], %q[cur], #15\n\t"
        "vshr.u8  %q[b], %q[a], #4\n\t"
        "vand     %q[a], %q[a], %q[low]\n\t"
        "vtbl.8   %e[e], {%e[th], %f[th]}, %e[b]\n\t"
        "vtbl.8   %f[e], {%e[th], %f[th]}, %f[b]\n\t"
        "vtbl.8   %e[b], {%e[tl], %f[tl]}, %e[a]\n\t"
        "vtbl.8   %f[b], {%e[tl], %f[tl]}, %f[a]\n\t"
        "vand     %q[e], %q[e], %q[b]\n\t"
        "vshr.u8  %q[a], %q[cur], #4\n\t"
        "vtbl.8   %e[b], {%e[tc], %f[tc]}, %e[a]\n\t"
        "vtbl.8   %f[b], {%e[tc], %f[tc]}, %f[a]\n\t"
        "vand     %q[e], %q[e], %q[b]\n\t"
        "vext.8   %q[a], %q[prev], %q[cur], #14\n\t"
        "vext.8   %q[b], %q[prev], %q[cur], #13\n\t"
        "vqsub.u8 %q[a], %q[a], %q[third]\n\t"
        "vqsub.u8 %q[b], %q[b], %q[fourth]\n\t"
        "vorr     %q[a], %q[a], %q[b]\n\t"
        "vshr.u8  %q[a], %q[a], #7\n\t"
        "veor     %q[e], %q[e], %q[a]"
        : [e] "=&w"(e), [a] "=&w"(a), [b] "=&w"(b)
        : [prev] "w"(prev), [cur] "w"(cur), [th] "w"(t.prev_high), [tl] "w"(t.prev_low),
          [tc] "w"(t.cur_high), [low] "w"(low_nibble), [third] "w"(third_from),
          [fourth] "w"(fourth_from));
    return e;
#endif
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

// The vector test of the text from p to end, at least vector_min_bytes,
// taken alone (bytes before p count as ASCII): end when it is proven
// well-formed, else the start of a chunk before which every position is
// proven.
//
// Whole chunks from p while more than a chunk is left, then the last 64
// bytes, checked again from the 16 bytes before them. After a chunk of
// ASCII, pairs of ASCII chunks are only scanned: nothing before them
// reaches into them. They leave prev as it was, ASCII too, which checks
// the next chunk as any ASCII bytes would.
inline const unsigned char *proven_until(const Tables &t, const unsigned char *p,
                                         const unsigned char *end) noexcept {
    const unsigned char *const last = end - chunk_bytes;
    // Nothing reaches into leading ASCII chunks, which are only scanned.
    while (p + chunk_bytes < last && ascii(vmaxq_u8(chunk_max(p), chunk_max(p + chunk_bytes))))
        p += 2 * chunk_bytes;
    if (p < last && ascii(chunk_max(p))) p += chunk_bytes;
    uint8x16_t prev = vdupq_n_u8(0);  // the 16 bytes before the chunk, or
                                      // ASCII bytes in their place
    for (; p < last; p += chunk_bytes) {
        const uint8x16x4_t v = load_chunk(p);
        const ByteBits e = byte_bits(chunk_errors(t, prev, v.val[0], v.val[1], v.val[2], v.val[3]));
        if ((e & each_byte(error_bits)) != 0) return p;
        prev = v.val[3];
        if ((e & each_byte(not_ascii)) == 0) {
            while (p + 2 * chunk_bytes < last &&
                   ascii(vmaxq_u8(chunk_max(p + chunk_bytes), chunk_max(p + 2 * chunk_bytes))))
                p += 2 * chunk_bytes;
        }
    }
    const uint8x16_t before = vld1q_u8(last - 16);
    const uint8x16x4_t v = load_chunk(last);
    if (ascii(vmaxq_u8(vmaxq_u8(v.val[0], v.val[1]), vmaxq_u8(v.val[2], v.val[3]))))
        return byte_bits(unfinished_in(before)) != 0 ? last : end;
    // unfinished_in() gives at most 0x40, no bit 7.
    const uint8x16_t e = vorrq_u8(chunk_errors(t, before, v.val[0], v.val[1], v.val[2], v.val[3]),
                                  unfinished_in(v.val[3]));
    return (byte_bits(e) & each_byte(error_bits)) != 0 ? last : end;
}

inline bool is_continuation(unsigned int b) noexcept { return (b & 0xC0) == 0x80; }

[[gnu::noinline]] int validate_vector(const unsigned char *s, size_t len) noexcept {
    const Tables t;
    const unsigned char *p = s;
    const unsigned char *const end = s + len;
    while (static_cast<size_t>(end - p) >= vector_min_bytes) {
        const unsigned char *const q = proven_until(t, p, end);
        if (q == end) return 1;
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
