// The NEON kernel of the UCS-2 to UTF-8 encoder, for ARMv7-A cores with
// Advanced SIMD and for every AArch64 core. Built only on ARM targets; on
// ARMv7 the family file runs it only when the CPU reports NEON. Inputs too
// short to pay for the vector set-up, and the last units of every call, go
// to the scalar kernel, which this kernel matches byte for byte.
#include "internal/neon.h"

#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"

namespace {

// Units looked at by one step of the vector loop.
constexpr size_t block_units = 16;

// A step may leave up to this many junk bytes after the bytes it wrote: a
// 16-byte store of which only the first bytes are output. Steps run only
// while this many units follow the step and their longest forms fit after
// it, so later units are sure to overwrite the junk.
constexpr size_t max_junk = 16;

// Units of input, and units' worth of three bytes of room, that a round of
// steps keeps in reserve (see the kernel's comment).
constexpr size_t reserve_units = block_units + max_junk;

// Below this many units the scalar kernel does the whole call.
constexpr size_t min_vector_units = reserve_units + 1;

// A block of units that begins with this many ASCII units or more is written
// as that ASCII run and one unit encoded by itself; a block that begins
// with fewer has its first eight units encoded by the table.
constexpr size_t min_ascii_prefix = 2;

// How a group of four units is packed. The bytes of a group of eight units
// are laid out as four vectors of eight, unit k in lane k: the lead bytes
// of the two- and three-byte forms, the middle bytes of the three-byte form,
// the last continuation bytes, and the units' low bytes (the ASCII form).
// Entry key, for the lengths l0..l3 of units 0..3 with key the sum of
// (lk - 1) * 3^k, lists the indices in that 32-byte layout of the group's
// output bytes in order, and in its byte 15 their number (at most 12, so
// byte 15 is never output). Units 4..7 use the same entry with 4 added to
// every index.
enum : unsigned char { lead_at = 0, middle_at = 8, last_at = 16, low_at = 24 };
constexpr size_t group_keys = 81;
constexpr size_t length_at = 15;

struct PackTable {
    unsigned char entry[group_keys][16];
};

constexpr PackTable make_pack_table() {
    PackTable t{};
    for (size_t key = 0; key < group_keys; ++key) {
        unsigned char *e = t.entry[key];
        size_t n = 0;
        size_t rest = key;
        for (unsigned char k = 0; k < 4; ++k, rest /= 3) {
            switch (rest % 3) {
            case 0:
                e[n++] = static_cast<unsigned char>(low_at + k);
                break;
            case 1:
                e[n++] = static_cast<unsigned char>(lead_at + k);
                e[n++] = static_cast<unsigned char>(last_at + k);
                break;
            default:
                e[n++] = static_cast<unsigned char>(lead_at + k);
                e[n++] = static_cast<unsigned char>(middle_at + k);
                e[n++] = static_cast<unsigned char>(last_at + k);
                break;
            }
        }
        e[length_at] = static_cast<unsigned char>(n);
    }
    return t;
}

alignas(16) constexpr PackTable pack_table = make_pack_table();

// The key of a group of four three-byte units.
constexpr unsigned all_three_key = 2 * (1 + 3 + 9 + 27);

// The 16 bytes of idx looked up in the four vectors of t (32 bytes).
inline uint8x16_t lookup(const uint8x8x4_t &t, uint8x16_t idx) noexcept {
#if defined(__aarch64__)
    const uint8x16x2_t q = {{vcombine_u8(t.val[0], t.val[1]), vcombine_u8(t.val[2], t.val[3])}};
    return vqtbl2q_u8(q, idx);
#else
    return vcombine_u8(vtbl4_u8(t, vget_low_u8(idx)), vtbl4_u8(t, vget_high_u8(idx)));
#endif
}

// Four bits per unit of the 16 bytes b, each 0x00 or 0xFF: unit k's in bits
// 4k to 4k + 3.
inline uint64_t nibble_mask(uint8x16_t b) noexcept {
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(b), 4)), 0);
}

// The index of the lowest set nibble of m, which is not 0. Split in halves:
// a 64-bit count on 32-bit ARM would be a library call.
inline size_t lowest_nibble(uint64_t m) noexcept {
    const uint32_t low = static_cast<uint32_t>(m);
    if (low != 0) return static_cast<size_t>(__builtin_ctz(low)) / 4;
    return 8 + static_cast<size_t>(__builtin_ctz(static_cast<uint32_t>(m >> 32))) / 4;
}

// Writes the encoding of u, 0x80 or more, at q; returns its length.
inline size_t put_wide_unit(unsigned char *q, uint32_t u) noexcept {
    if (u < 0x800) {
        q[0] = static_cast<unsigned char>(0xC0 | (u >> 6));
        q[1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
        return 2;
    }
    q[0] = static_cast<unsigned char>(0xE0 | (u >> 12));
    q[1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
    q[2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
    return 3;
}

// Encodes the eight units u at q and returns the bytes they take. Writes up
// to 8 junk bytes past them (two 16-byte stores, each group's bytes first).
inline size_t put_eight_units(unsigned char *q, uint16x8_t u) noexcept {
    // 0 for ASCII, 1 to 15 for two bytes, 16 and up for three.
    const uint8x8_t size = vqshrn_n_u16(u, 7);
    const uint8x8_t wide = vtst_u8(size, size);
    const uint8x8_t three = vcgt_u8(size, vdup_n_u8(15));
    // (length - 1) * 3^k in lane k, as -(wide + three) times the weight.
    static constexpr uint8_t minus_weights[8] = {255, 253, 247, 229, 255, 253, 247, 229};
    uint8x8_t keys = vmul_u8(vadd_u8(wide, three), vld1_u8(minus_weights));
    keys = vpadd_u8(keys, keys);
    keys = vpadd_u8(keys, keys);
    const uint32_t both = vget_lane_u16(vreinterpret_u16_u8(keys), 0);

    const uint8x8_t low = vmovn_u16(u);
    const uint8x8_t by6 = vshrn_n_u16(u, 6);
    const uint8x8_t payload = vdup_n_u8(0x3F);
    const uint8x8_t cont = vdup_n_u8(0x80);
    const uint8x8_t middle = vbsl_u8(payload, by6, cont);
    const uint8x8_t last = vbsl_u8(payload, low, cont);
    const uint8x8_t lead3 = vsra_n_u8(vdup_n_u8(0xE0), vshrn_n_u16(u, 8), 4);
    if (both == all_three_key * 0x101) {
        const uint8x8x3_t bytes = {{lead3, middle, last}};
        vst3_u8(q, bytes);
        return 24;
    }
    const uint8x8_t lead = vbsl_u8(three, lead3, vorr_u8(by6, vdup_n_u8(0xC0)));
    const uint8x8x4_t table = {{lead, middle, last, low}};
    const unsigned char *e0 = pack_table.entry[both & 0xFF];
    const unsigned char *e1 = pack_table.entry[both >> 8];
    vst1q_u8(q, lookup(table, vld1q_u8(e0)));
    const size_t n0 = e0[length_at];
    vst1q_u8(q + n0, lookup(table, vaddq_u8(vld1q_u8(e1), vdupq_n_u8(4))));
    return n0 + e1[length_at];
}

}  // namespace

// Units are written whole or not at all, and the first one that does not fit
// ends the call, as in the scalar kernel; the vector loop only ever writes
// units that fit, and the scalar kernel writes the rest.
//
// The loop runs in rounds. A round takes the units left or the room left
// over three, whichever is less, keeps reserve_units of them back, and runs
// steps while it has not passed the others: so a step starts with at least
// a block and max_junk units after it, and room for all of them at three
// bytes each. A step reads a block of 16 units and writes: all of them, if
// they are ASCII; else the ASCII run they begin with and the unit after it,
// if the run is long enough; else the first eight units through the pack
// table. Only the ASCII step writes no junk past its bytes; any other may
// leave up to max_junk bytes, which the max_junk units that surely fit after
// it overwrite, so no byte at or past the final count is ever changed. After
// the rounds, ASCII blocks that fit are still written whole, and then the
// scalar kernel takes over.
size_t strutil::unicode::neon::ucs2_to_utf8(const uint16_t *src, size_t srclen,
                                           unsigned char *dest, size_t destsize,
                                           size_t *consumed) noexcept {
    if (srclen < min_vector_units) return scalar::ucs2_to_utf8(src, srclen, dest, destsize, consumed);
    const uint16_t *p = src;
    const uint16_t *const src_end = src + srclen;
    unsigned char *q = dest;
    unsigned char *const dest_end = dest + destsize;
    for (;;) {
        const size_t left = static_cast<size_t>(src_end - p);
        const size_t room = static_cast<size_t>(dest_end - q) / 3;
        const size_t fit = left < room ? left : room;
        if (fit <= reserve_units) break;
        const uint16_t *const end = p + (fit - reserve_units);
        while (p < end) {
            const uint16x8_t u0 = vld1q_u16(p);
            const uint16x8_t u1 = vld1q_u16(p + 8);
            // An ASCII unit as itself, any other as a byte of 0x80 or more.
            const uint8x16_t bytes = vcombine_u8(vqmovn_u16(u0), vqmovn_u16(u1));
            const uint64_t wide =
                nibble_mask(vreinterpretq_u8_s8(vshrq_n_s8(vreinterpretq_s8_u8(bytes), 7)));
            if (wide == 0) {
                vst1q_u8(q, bytes);
                p += block_units;
                q += block_units;
                continue;
            }
            const size_t ascii = lowest_nibble(wide);
            if (ascii >= min_ascii_prefix) {
                vst1q_u8(q, bytes);
                q += ascii;
                p += ascii;
                q += put_wide_unit(q, *p++);
                continue;
            }
            q += put_eight_units(q, u0);
            p += 8;
        }
    }
    while (src_end - p >= static_cast<ptrdiff_t>(block_units) &&
           dest_end - q >= static_cast<ptrdiff_t>(block_units)) {
        const uint16x8_t u0 = vld1q_u16(p);
        const uint16x8_t u1 = vld1q_u16(p + 8);
        if (vget_lane_u64(vreinterpret_u64_u8(vqshrn_n_u16(vorrq_u16(u0, u1), 7)), 0) != 0) break;
        vst1q_u8(q, vcombine_u8(vmovn_u16(u0), vmovn_u16(u1)));
        p += block_units;
        q += block_units;
    }
    size_t tail_consumed = 0;
    const size_t tail = scalar::ucs2_to_utf8(p, static_cast<size_t>(src_end - p), q,
                                             static_cast<size_t>(dest_end - q), &tail_consumed);
    *consumed = static_cast<size_t>(p - src) + tail_consumed;
    return static_cast<size_t>(q - dest) + tail;
}
