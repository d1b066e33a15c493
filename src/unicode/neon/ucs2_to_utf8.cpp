// The NEON primitives of the UCS-2 to UTF-8 encoder, for ARMv7-A cores
// with Advanced SIMD and for every AArch64 core, under the one loop of
// ucs2_to_utf8_driver.h. Built only on ARM targets; on ARMv7 the kernel
// runs only when the CPU reports NEON.
#include "internal/neon.h"

#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"
#include "unicode/ucs2_to_utf8_driver.h"

namespace {

// A block that is not all ASCII is written in four groups of four units,
// each through a table entry chosen by the lengths of its units: it lists,
// in order, the indices of the group's output bytes in the layout its units
// are spread to, and after them, beyond any index used, their number. The
// group's code is a byte: bit 4 + k set when unit k takes two bytes or
// more, bit k when it takes three.
constexpr size_t entry_bytes = 16;

// Groups of one- and two-byte units, spread to two bytes per unit: the lead
// byte or the ASCII byte, then the continuation byte; a group's units are
// the first or the second 8 bytes of a 16-byte vector. Entry at the group's
// code (the entry size times its bits 4 to 7), in `upper` for the second 8
// bytes, where the indices are 8 more; count in byte 8.
constexpr size_t pair_count_at = 8;

struct PairTable {
    unsigned char lower[16 * entry_bytes];
    unsigned char upper[16 * entry_bytes];
};

constexpr PairTable make_pair_table() {
    PairTable t{};
    for (unsigned wide = 0; wide < 16; ++wide) {
        unsigned char *lo = t.lower + wide * entry_bytes;
        unsigned char *hi = t.upper + wide * entry_bytes;
        size_t n = 0;
        for (unsigned char k = 0; k < 4; ++k) {
            lo[n] = static_cast<unsigned char>(2 * k);
            hi[n++] = static_cast<unsigned char>(8 + 2 * k);
            if (wide & (1u << k)) {
                lo[n] = static_cast<unsigned char>(2 * k + 1);
                hi[n++] = static_cast<unsigned char>(8 + 2 * k + 1);
            }
        }
        lo[pair_count_at] = hi[pair_count_at] = static_cast<unsigned char>(n);
    }
    return t;
}

// Groups of units of any length, spread to four bytes per unit: the lead
// byte of the two- or three-byte form, the middle byte of the three-byte
// form, the last continuation byte, the ASCII byte. Entry number: the sum
// of (length of unit k - 1) * 3^k, which quad_keys gives for each code.
// Count (at most 12) in byte 15.
constexpr size_t quad_count_at = 15;
constexpr size_t quad_entries = 81;

struct QuadTable {
    unsigned char bytes[quad_entries * entry_bytes];
    unsigned char keys[256];
};

constexpr QuadTable make_quad_table() {
    QuadTable t{};
    for (unsigned key = 0; key < quad_entries; ++key) {
        unsigned char *e = t.bytes + key * entry_bytes;
        size_t n = 0;
        unsigned code = 0;
        unsigned rest = key;
        for (unsigned char k = 0; k < 4; ++k, rest /= 3) {
            const auto at = static_cast<unsigned char>(4 * k);
            switch (rest % 3) {
            case 0:
                e[n++] = static_cast<unsigned char>(at + 3);
                break;
            case 1:
                e[n++] = at;
                e[n++] = static_cast<unsigned char>(at + 2);
                code |= 0x10u << k;
                break;
            default:
                e[n++] = at;
                e[n++] = static_cast<unsigned char>(at + 1);
                e[n++] = static_cast<unsigned char>(at + 2);
                code |= 0x11u << k;
                break;
            }
        }
        e[quad_count_at] = static_cast<unsigned char>(n);
        t.keys[code] = static_cast<unsigned char>(key);
    }
    return t;
}

alignas(16) constexpr PairTable pair_table = make_pair_table();
alignas(16) constexpr QuadTable quad_table = make_quad_table();

#if defined(__aarch64__)
// On AArch64, where a lookup in 16 bytes is one step, one- and two-byte
// units are written eight at a time.
alignas(16) constexpr strutil::unicode::octet_table octet_table =
    strutil::unicode::make_octet_table();
#endif

// A lookup in 16 bytes takes two steps on 32-bit ARM, and one in 8 bytes
// one: there a group of pairs is looked up in its own half.
#if defined(__aarch64__)
constexpr bool pairs_by_half = false;
#else
constexpr bool pairs_by_half = true;
#endif

// The bytes of idx looked up in the 16 bytes of t, or with pairs_by_half in
// its half h (0 or 1).
inline uint8x8_t lookup_half(uint8x16_t t, unsigned h, uint8x8_t idx) noexcept {
#if defined(__aarch64__)
    (void)h;
    return vqtbl1_u8(t, idx);
#else
    return vtbl1_u8(h == 0 ? vget_low_u8(t) : vget_high_u8(t), idx);
#endif
}

// The 16 bytes of idx looked up in the 16 bytes of t.
inline uint8x16_t lookup(uint8x16_t t, uint8x16_t idx) noexcept {
#if defined(__aarch64__)
    return vqtbl1q_u8(t, idx);
#else
    const uint8x8x2_t halves = {{vget_low_u8(t), vget_high_u8(t)}};
    return vcombine_u8(vtbl2_u8(halves, vget_low_u8(idx)), vtbl2_u8(halves, vget_high_u8(idx)));
#endif
}

// Whether any of the 16 bytes has its high bit set.
inline bool any_high_bit(uint8x16_t v) noexcept {
#if defined(__aarch64__)
    return vmaxvq_u8(v) >= 0x80;
#else
    const uint8x8_t half = vmax_u8(vget_low_u8(v), vget_high_u8(v));
    return (vget_lane_u32(vreinterpret_u32_u8(vpmax_u8(half, half)), 0) & 0x80808080u) != 0;
#endif
}

// The sums of the 16 bytes of v by four, the sum of bytes 4g to 4g + 3 in
// byte g. Only the AArch64 path calls it.
[[maybe_unused]] inline uint32_t sums_by_four(uint8x16_t v) noexcept {
#if defined(__aarch64__)
    const uint8x16_t by_two = vpaddq_u8(v, v);
    return vgetq_lane_u32(vreinterpretq_u32_u8(vpaddq_u8(by_two, by_two)), 0);
#else
    const uint8x8_t by_two = vpadd_u8(vget_low_u8(v), vget_high_u8(v));
    return vget_lane_u32(vreinterpret_u32_u8(vpadd_u8(by_two, by_two)), 0);
#endif
}

// The high bit of each unit's byte set exactly for the units of 0x80 or
// more; the other bits of such a byte are junk.
inline uint8x16_t mark_wide(uint8x16_t low, uint8x16_t high) noexcept {
    return vorrq_u8(low, vqshlq_n_u8(high, 7));
}

// base plus byte g of x: one instruction on 32-bit ARM, where GCC would
// take two.
template <unsigned g>
inline const unsigned char *plus_byte(const unsigned char *base, uint32_t x) noexcept {
#if defined(__arm__) && !defined(__aarch64__)
    const unsigned char *r;
    if constexpr (g == 0)
        __asm__("uxtab %0, %1, %2" : "=r"(r) : "r"(base), "r"(x));
    else
        __asm__("uxtab %0, %1, %2, ror %3" : "=r"(r) : "r"(base), "r"(x), "i"(8 * g));
    return r;
#else
    const unsigned char *r = base + ((x >> (8 * g)) & 0xFF);
    // One address for both loads from it, not an index folded into each.
    __asm__("" : "+r"(r));
    return r;
#endif
}

// v, in a register, as a value GCC cannot see: so that it keeps a constant
// in a register for the whole loop instead of building it again inside.
template <typename T>
inline T opaque(T v) noexcept {
    __asm__("" : "+w"(v));
    return v;
}

// Whether one- and two-byte blocks go eight units at a time (see
// OctetTable) rather than in groups of four.
#if defined(__aarch64__)
constexpr bool octets_first = true;
#else
constexpr bool octets_first = false;
#endif

// The vector constants of the loop.
struct Constants {
    uint8x16_t payload;    // 0x3F
    uint8x16_t cont;       // 0x80
    uint8x16_t lead2;      // 0xC0
    uint8x16_t lead3;      // 0xE0
    uint8x16_t seven;      // 7
    uint8x16_t both_bits;  // bits 4 + k and k
#if defined(__aarch64__)
    uint8x16_t octet_bits;  // bit k for unit k of each eight
#endif

    static Constants make() noexcept {
        const uint8x16_t k_bits = vreinterpretq_u8_u32(vdupq_n_u32(0x08040201));
        return {opaque(vdupq_n_u8(0x3F)), opaque(vdupq_n_u8(0x80)), opaque(vdupq_n_u8(0xC0)),
                opaque(vdupq_n_u8(0xE0)), opaque(vdupq_n_u8(7)),
                opaque(vmulq_u8(k_bits, vdupq_n_u8(17))),
#if defined(__aarch64__)
                opaque(vreinterpretq_u8_u64(vdupq_n_u64(0x8040201008040201u))),
#endif
        };
    }
};

// Writes group g of a block of one- and two-byte units at q and moves q
// past it; pairs holds the group's units spread to two bytes each, in its
// lower half for an even g, and groups the groups' codes.
template <unsigned g>
inline void put_pair_group(unsigned char *&q, uint8x16_t pairs, uint32_t groups) noexcept {
    const unsigned char *table = g % 2 == 1 && !pairs_by_half ? pair_table.upper : pair_table.lower;
    const unsigned char *e = plus_byte<g>(table, groups);
    const size_t n = e[pair_count_at];
    vst1_u8(q, lookup_half(pairs, g % 2, vld1_u8(e)));
    q += n;
}

// Writes group g of a block at q and moves q past it; quad holds the
// group's units spread to four bytes each, and groups the groups' codes.
template <unsigned g>
inline void put_quad_group(unsigned char *&q, uint8x16_t quad, uint32_t groups) noexcept {
    const unsigned char *e = quad_table.bytes + *plus_byte<g>(quad_table.keys, groups) * entry_bytes;
    const size_t n = e[quad_count_at];
    vst1q_u8(q, lookup(quad, vld1q_u8(e)));
    q += n;
}

// Writes the 16 units whose low and high bytes are low and high at q and
// returns the bytes they take; may leave 12 junk bytes after them. Right for
// any units, meant for blocks that are not all ASCII. marked is
// mark_wide(low, high).
inline size_t put_block(unsigned char *q, uint8x16_t low, uint8x16_t high, uint8x16_t marked,
                        const Constants &c) noexcept {
    const uint8x16_t wide = vreinterpretq_u8_s8(vshrq_n_s8(vreinterpretq_s8_u8(marked), 7));
    const uint8x16_t three = vcgtq_u8(high, c.seven);
    unsigned char *const start = q;
#if defined(__aarch64__)
    const uint8x16_t wide_bits = vandq_u8(wide, c.octet_bits);
    const uint8x16_t three_bits = vandq_u8(three, c.octet_bits);
    uint8x16_t sums = vpaddq_u8(wide_bits, three_bits);
    sums = vpaddq_u8(sums, sums);
    sums = vpaddq_u8(sums, sums);
    // The codes of units 0 to 7 and 8 to 15 in bytes 0 and 1; bytes 2 and 3
    // the same for three bytes.
    const uint32_t octets = vgetq_lane_u32(vreinterpretq_u32_u8(sums), 0);
    if (__builtin_expect(octets <= 0xFFFF, 1)) {
        const uint8x16_t by6 = vsliq_n_u8(vshrq_n_u8(low, 6), high, 2);
        const uint8x16_t first = vbslq_u8(wide, vorrq_u8(by6, c.lead2), low);
        const uint8x16x2_t pairs = vzipq_u8(first, vbslq_u8(c.payload, low, c.cont));
        const unsigned code0 = octets & 0xFF;
        const unsigned code1 = octets >> 8;
        const size_t n0 = octet_table.counts[code0];
        const size_t n1 = octet_table.counts[code1];
        vst1q_u8(q, vqtbl1q_u8(pairs.val[0], vld1q_u8(octet_table.bytes + code0 * entry_bytes)));
        vst1q_u8(q + n0,
                 vqtbl1q_u8(pairs.val[1], vld1q_u8(octet_table.bytes + code1 * entry_bytes)));
        return n0 + n1;
    }
    // 0xF0 for a two-byte unit, 0xFF for a three-byte one, then its bits.
    const uint8x16_t code_bits = vandq_u8(vsriq_n_u8(wide, three, 4), c.both_bits);
    // Group g's code in byte g.
    const uint32_t groups = sums_by_four(code_bits);
    const bool any_three = (groups & 0x0F0F0F0Fu) != 0;
#else
    // Group g's bits 4 to 7 in byte g of the low word, its bits 0 to 3 in
    // byte g of the high word.
    const uint8x16_t wide_code = vandq_u8(wide, c.both_bits);
    const uint8x16_t three_code = vandq_u8(three, c.both_bits);
    const uint8x8_t parts = vpadd_u8(vpadd_u8(vget_low_u8(wide_code), vget_high_u8(wide_code)),
                                     vpadd_u8(vget_low_u8(three_code), vget_high_u8(three_code)));
    const uint64_t both = vget_lane_u64(vreinterpret_u64_u8(parts), 0);
    const uint32_t wide_groups = static_cast<uint32_t>(both) & 0xF0F0F0F0u;
    const uint32_t three_groups = static_cast<uint32_t>(both >> 32) & 0x0F0F0F0Fu;
    const bool any_three = three_groups != 0;
    const uint32_t groups = any_three ? wide_groups | three_groups : wide_groups;
#endif

    // Bits 6 to 13 of each unit; bits 6 to 10 are all there is below 0x800.
    const uint8x16_t by6 = vsliq_n_u8(vshrq_n_u8(low, 6), high, 2);
    const uint8x16_t lead2 = vorrq_u8(by6, c.lead2);
    const uint8x16_t last = vbslq_u8(c.payload, low, c.cont);
    if (!octets_first && __builtin_expect(!any_three, 1)) {
        const uint8x16x2_t pairs = vzipq_u8(vbslq_u8(wide, lead2, low), last);
        put_pair_group<0>(q, pairs.val[0], groups);
        put_pair_group<1>(q, pairs.val[0], groups);
        put_pair_group<2>(q, pairs.val[1], groups);
        put_pair_group<3>(q, pairs.val[1], groups);
        return static_cast<size_t>(q - start);
    }
    const uint8x16_t lead = vbslq_u8(three, vsraq_n_u8(c.lead3, high, 4), lead2);
    const uint8x16x2_t lm = vzipq_u8(lead, vbslq_u8(c.payload, by6, c.cont));
    const uint8x16x2_t la = vzipq_u8(last, opaque(low));
    const uint16x8x2_t q01 =
        vzipq_u16(vreinterpretq_u16_u8(lm.val[0]), vreinterpretq_u16_u8(la.val[0]));
    const uint16x8x2_t q23 =
        vzipq_u16(vreinterpretq_u16_u8(lm.val[1]), vreinterpretq_u16_u8(la.val[1]));
    const uint8x16_t quads[4] = {vreinterpretq_u8_u16(q01.val[0]), vreinterpretq_u8_u16(q01.val[1]),
                                 vreinterpretq_u8_u16(q23.val[0]), vreinterpretq_u8_u16(q23.val[1])};
    put_quad_group<0>(q, quads[0], groups);
    put_quad_group<1>(q, quads[1], groups);
    put_quad_group<2>(q, quads[2], groups);
    put_quad_group<3>(q, quads[3], groups);
    return static_cast<size_t>(q - start);
}

// Lane i of a load from at + s, for 0 <= s <= 16: 0xFF (an index that
// looks up zero) while s + i < 16, then s + i - 16; the index vector that
// moves the first bytes of a register to its end behind zeros.
alignas(16) constexpr unsigned char to_end[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15};

// The primitives of ucs2_to_utf8_driver.h: a block is its units' low bytes
// and high bytes.
struct Neon {
    struct block {
        uint8x16_t low;
        uint8x16_t high;
    };
    // A block's `put` may leave up to this many junk bytes after the bytes it
    // wrote: the tail of a group's 8- or 16-byte store beyond the group's own
    // bytes, which are at least 4.
    static constexpr size_t max_junk = 12;
    // Measured: below these the scalar kernel is as cheap or cheaper. On
    // 32-bit ARM no tail block is staged: staging takes a second copy of
    // put_block, 1.4 KiB, which the library's size limit there cannot
    // spare; it would save a fifth of the instructions of calls of 32 to
    // 64 units.
#if defined(__aarch64__)
    static constexpr size_t short_units = 12;
    static constexpr size_t tail_units = 8;
#else
    static constexpr size_t short_units = 40;
    static constexpr size_t tail_units = strutil::unicode::encode_block_units + 1;
#endif

    Constants c = Constants::make();

    static block load(const uint16_t *p) noexcept {
        const uint8x16x2_t b = vld2q_u8(reinterpret_cast<const uint8_t *>(p));
        return {b.val[0], b.val[1]};
    }

    // The n units' 2n bytes end the 32 bytes of two registers; the first
    // is looked up from a load at p, the second a load ending at the last
    // unit.
    static block load_short(const uint16_t *p, size_t n) noexcept {
        const auto *bytes = reinterpret_cast<const uint8_t *>(p);
        uint8x16_t first;
        uint8x16_t second;
        if (n >= 8) {
            first = lookup(vld1q_u8(bytes), vld1q_u8(to_end + 2 * n - 16));
            second = vld1q_u8(bytes + 2 * n - 16);
        } else {
            first = vdupq_n_u8(0);
            const uint8x8_t lead = vld1_u8(bytes);
            second = vcombine_u8(lookup_half(vcombine_u8(lead, lead), 0, vld1_u8(to_end + 2 * n)),
                                 vld1_u8(bytes + 2 * n - 8));
        }
        const uint8x16x2_t b = vuzpq_u8(first, second);
        return {b.val[0], b.val[1]};
    }

    static block zero_front(block b, size_t skip) noexcept {
        const uint8x16_t keep = vld1q_u8(strutil::unicode::zero_then_ones + 32 - skip);
        return {vandq_u8(b.low, keep), vandq_u8(b.high, keep)};
    }

    static bool ascii(const block &b) noexcept { return !any_high_bit(mark_wide(b.low, b.high)); }

    static void put_ascii(unsigned char *q, const block &b) noexcept { vst1q_u8(q, b.low); }

    size_t put(unsigned char *q, const block &b) const noexcept {
        return put_block(q, b.low, b.high, mark_wide(b.low, b.high), c);
    }

    static void copy16(unsigned char *q, const unsigned char *s) noexcept {
        vst1q_u8(q, vld1q_u8(s));
    }
    static void copy8(unsigned char *q, const unsigned char *s) noexcept { vst1_u8(q, vld1_u8(s)); }
};

}  // namespace

size_t strutil::unicode::neon::ucs2_to_utf8(const uint16_t *src, size_t srclen,
                                           unsigned char *dest, size_t destsize,
                                           size_t *consumed) noexcept {
    return strutil::unicode::encode_blocks<Neon>(src, srclen, dest, destsize, consumed);
}
