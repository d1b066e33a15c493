// The NEON kernel of utf8_validate, built for ARMv7-A with NEON (soft-float
// and hard-float builds) and for AArch64; it runs only on a CPU that reports
// NEON. This file holds the primitives of 16-byte NEON vectors, which differ
// between the two where their instructions do; the algorithm and the proof
// that it gives the scalar kernel's result are in utf8_validate_driver.h.
#include "internal/neon.h"

#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"
#include "unicode/utf8_validate_driver.h"

namespace {

using namespace strutil::unicode;

// two_conts in bit 0, where bit 7 of the lead's mark lands after a shift
// right by 7.
constexpr pair_bits bits = pair_bits_with_two_conts_at(0);
alignas(16) constexpr pair_tables tables = make_pair_tables(bits);

// Byte i the largest byte of vector i of a chunk.
struct top_bytes {
    uint32_t t;
    bool all_ascii() const noexcept { return (t & 0x80808080u) == 0; }
    bool none_ascii() const noexcept { return (t & 0x80808080u) == 0x80808080u; }
    bool ascii_at(size_t i) const noexcept { return (t & (0x80u << (8 * i))) == 0; }
};

// 0, 1, ..., 31: table lookups that move a vector down by k read their
// indices from entry k; an index of 16 or more selects a zero.
alignas(16) constexpr uint8_t byte_ramp[32] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
};

struct neon_isa {
    using vec = uint8x16_t;
    static constexpr size_t width = 16;
    static constexpr uint8_t long_lead_bit = bits.long_lead;
    static constexpr bool short_inline = false;
    static constexpr size_t vector_min_bytes = 16;

    uint8x16_t prev_high, prev_low, cur_high;

    // In the body, not as member initializers: clang's vld1q_u8 is a
    // statement expression, which it accepts only inside a function.
    neon_isa() noexcept {
        prev_high = vld1q_u8(tables.prev_high);
        prev_low = vld1q_u8(tables.prev_low);
        cur_high = vld1q_u8(tables.cur_high);
    }

    static vec load(const unsigned char *p) noexcept { return vld1q_u8(p); }
    static vec zero() noexcept { return vdupq_n_u8(0); }
    static vec splat(uint8_t b) noexcept { return vdupq_n_u8(b); }
    static vec either(vec a, vec b) noexcept { return vorrq_u8(a, b); }
    static vec top(vec a, vec b) noexcept { return vmaxq_u8(a, b); }
    static vec subs(vec a, vec b) noexcept { return vqsubq_u8(a, b); }
    static vec both(vec a, vec b) noexcept { return vandq_u8(a, b); }


    using tops = top_bytes;

#if defined(__aarch64__)
    static bool any(vec v) noexcept { return vmaxvq_u8(v) != 0; }

    // GCC would otherwise run the test of a vector ahead of the branch
    // that skips it.
    static vec settled(vec v) noexcept {
        __asm__("" : "+w"(v));
        return v;
    }

    static bool ascii(vec v) noexcept { return vmaxvq_u8(v) < 0x80; }
    static vec chunk_top(const unsigned char *p) noexcept {
        const uint8x16x4_t a = vld1q_u8_x4(p);
        return vmaxq_u8(vmaxq_u8(a.val[0], a.val[1]), vmaxq_u8(a.val[2], a.val[3]));
    }

    static tops tops_of(const vec (&v)[4]) noexcept {
        const uint8x16_t d = vpmaxq_u8(vpmaxq_u8(v[0], v[1]), vpmaxq_u8(v[2], v[3]));
        const uint8x16_t e = vpmaxq_u8(d, d);
        return {vgetq_lane_u32(vreinterpretq_u32_u8(vpmaxq_u8(e, e)), 0)};
    }

    static vec last_bytes(const unsigned char *end, size_t k) noexcept {
        return vqtbl1q_u8(vld1q_u8(end - 16), vld1q_u8(byte_ramp + 16 - k));
    }

    static vec first_bytes(const unsigned char *p, size_t k) noexcept {
        if (k <= 8) return vcombine_u8(vcreate_u8(first_bytes_word(p, k)), vdup_n_u8(0));
        const uint8x16_t both = vcombine_u8(vld1_u8(p), vld1_u8(p + k - 8));
        return vcombine_u8(vget_low_u8(both), vqtbl1_u8(both, vld1_u8(byte_ramp + 24 - k)));
    }

    vec defects(vec cur, vec prev) const noexcept {
        const uint8x16_t prev1 = vextq_u8(prev, cur, 15);
        const uint8x16_t pair =
            vandq_u8(vandq_u8(vqtbl1q_u8(prev_high, vshrq_n_u8(prev1, 4)),
                              vqtbl1q_u8(prev_low, vandq_u8(prev1, vdupq_n_u8(0x0F)))),
                     vqtbl1q_u8(cur_high, vshrq_n_u8(cur, 4)));
        // Bit 7 set where b[i - 2] >= E0 or b[i - 3] >= F0.
        const uint8x16_t reached =
            vorrq_u8(vqsubq_u8(vextq_u8(prev, cur, 14), vdupq_n_u8(0xE0 - 0x80)),
                     vqsubq_u8(vextq_u8(prev, cur, 13), vdupq_n_u8(0xF0 - 0x80)));
        return veorq_u8(pair, vshrq_n_u8(reached, 7));
    }
#else
    // ARMv7 has no reduction across a vector: pairwise steps down to a
    // word, which one move takes to a core register (slow on Cortex-A8 and
    // A9, once a chunk).
    // The asm of defects() is not run ahead of a branch.
    static vec settled(vec v) noexcept { return v; }

    // Loaded in an order of their own: two instructions instead of four,
    // since ARMv7 loads 32 bytes in one only as interleaved pairs.
    static vec chunk_top(const unsigned char *p) noexcept {
        const uint8x16x2_t a = vld2q_u8(p);
        const uint8x16x2_t b = vld2q_u8(p + 32);
        return vmaxq_u8(vmaxq_u8(a.val[0], a.val[1]), vmaxq_u8(b.val[0], b.val[1]));
    }
    static bool ascii(vec v) noexcept {
        uint8x8_t d = vpmax_u8(vget_low_u8(v), vget_high_u8(v));
        d = vpmax_u8(d, d);
        return (vget_lane_u32(vreinterpret_u32_u8(d), 0) & 0x80808080u) == 0;
    }

    static tops tops_of(const vec (&v)[4]) noexcept {
        uint8x8_t t[4];
        for (int i = 0; i < 4; ++i) t[i] = vpmax_u8(vget_low_u8(v[i]), vget_high_u8(v[i]));
        const uint8x8_t d = vpmax_u8(vpmax_u8(t[0], t[1]), vpmax_u8(t[2], t[3]));
        return {vget_lane_u32(vreinterpret_u32_u8(vpmax_u8(d, d)), 0)};
    }
    static bool any(vec v) noexcept {
        // Both words in one move, which is slow on Cortex-A8 and A9; GCC
        // would make it two.
        const uint8x8_t d = vorr_u8(vget_low_u8(v), vget_high_u8(v));
        uint32_t low, high;
        __asm__("vmov %0, %1, %P2" : "=r"(low), "=r"(high) : "w"(d));
        return (low | high) != 0;
    }

    // ARMv7 looks up eight indices at a time in a table of two D registers.
    static uint8x8_t lookup(uint8x16_t t, uint8x8_t idx) noexcept {
        uint8x8x2_t pair = {{vget_low_u8(t), vget_high_u8(t)}};
        return vtbl2_u8(pair, idx);
    }

    static vec last_bytes(const unsigned char *end, size_t k) noexcept {
        const uint8x16_t v = vld1q_u8(end - 16);
        const uint8x16_t idx = vld1q_u8(byte_ramp + 16 - k);
        return vcombine_u8(lookup(v, vget_low_u8(idx)), lookup(v, vget_high_u8(idx)));
    }

    static vec first_bytes(const unsigned char *p, size_t k) noexcept {
        if (k <= 8) return vcombine_u8(vcreate_u8(first_bytes_word(p, k)), vdup_n_u8(0));
        const uint8x8_t low = vld1_u8(p);
        const uint8x16_t both = vcombine_u8(low, vld1_u8(p + k - 8));
        return vcombine_u8(low, lookup(both, vld1_u8(byte_ramp + 24 - k)));
    }

    // The steps of the AArch64 defects(), written out: GCC's own allocation
    // of the D halves for vtbl costs moves and spills in the loop.
    vec defects(vec cur, vec prev) const noexcept {
        const uint8x16_t low_nibble = vdupq_n_u8(0x0F);
        const uint8x16_t third_from = vdupq_n_u8(0xE0 - 0x80);
        const uint8x16_t fourth_from = vdupq_n_u8(0xF0 - 0x80);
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
            : [prev] "w"(prev), [cur] "w"(cur), [th] "w"(prev_high), [tl] "w"(prev_low),
              [tc] "w"(cur_high), [low] "w"(low_nibble), [third] "w"(third_from),
              [fourth] "w"(fourth_from));
        return e;
    }
#endif
};

}  // namespace

int strutil::unicode::neon::utf8_validate(const unsigned char *s, size_t len) noexcept {
    return validate_utf8<neon_isa>(s, len);
}
