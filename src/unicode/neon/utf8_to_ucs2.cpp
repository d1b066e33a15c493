// The NEON kernel of the UTF-8 to UCS-2 decoder. Built on ARM targets with
// NEON kernels enabled: on ARMv7-A this file alone is compiled for NEON and
// runs only on a CPU that reports it; on AArch64 it runs on every core.
//
// Text that needs none of the repair rules (ASCII, and two- and three-byte
// sequences of 10xxxxxx continuation bytes, no byte 0xF0 to 0xFF) is
// decoded in vector code: ASCII 16 and 64 bytes at a time, runs of
// three-byte characters 16 characters at a time, and any mix in consecutive
// 16-byte windows, where each lane holds the unit of the character that ends
// there, the lanes that end none are squeezed out, and exactly the units of
// the characters ending in the window are stored. A window that needs a
// repair, and the last bytes of the input, go to the scalar kernel from the
// start of the last character the vector code did not finish, where the
// decoder is idle: decoding in pieces gives the units of one call.
#include "internal/neon.h"

#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"

namespace {

namespace scalar = strutil::unicode::scalar;

constexpr size_t block_bytes = 16;

// Inputs up to this size go to the scalar kernel: the vector set-up costs
// more than it saves on them.
constexpr size_t short_input = 64;

// Whether Latin-like text takes the shorter decoding of windows without
// three-byte characters: measured to pay on AArch64, where the vector
// registers hold both loops' values; on ARMv7 it costs the other texts more
// than it saves.
#if defined(__aarch64__)
constexpr bool two_byte_windows_pay = true;
#else
constexpr bool two_byte_windows_pay = false;
#endif

// Bytes of the window handed to the scalar kernel at a block that needs a
// repair.
constexpr size_t repair_window = 16;

#if defined(__aarch64__)

// Eight byte lanes of interest: the low half of a q register, where AArch64
// looks tables up whole.
using Lanes8 = uint8x16_t;

inline Lanes8 low_lanes(uint8x16_t v) noexcept { return v; }

inline Lanes8 add_lanes(Lanes8 v, unsigned k) noexcept {
    return vaddq_u8(v, vdupq_n_u8(static_cast<uint8_t>(k)));
}

// The bytes of a 16-byte table at the given lanes; an index of 16 or more
// gives 0.
inline Lanes8 lookup(uint8x16_t table, Lanes8 index) noexcept { return vqtbl1q_u8(table, index); }

// The units at lanes `index` of the low bytes lo and the high bytes hi, as
// 16 bytes, little-endian.
inline uint8x16_t unit_bytes(uint8x16_t lo, uint8x16_t hi, Lanes8 index) noexcept {
    return vzip1q_u8(vqtbl1q_u8(lo, index), vqtbl1q_u8(hi, index));
}

// Stores the eight units at lanes `index` of lo and hi at out.
inline void store_units(uint8_t *out, uint8x16_t lo, uint8x16_t hi, Lanes8 index) noexcept {
    vst1q_u8(out, unit_bytes(lo, hi, index));
}

// Stores the first eight bytes of v at out.
inline void store_low(uint8_t *out, uint8x16_t v) noexcept { vst1_u8(out, vget_low_u8(v)); }
inline void store_lanes(uint8_t *out, Lanes8 v) noexcept { vst1_u8(out, vget_low_u8(v)); }

// Stores the 16 ASCII bytes of b as units at out.
inline void widen_ascii(uint8_t *out, uint8x16_t b) noexcept {
    const uint8x16_t zero = vdupq_n_u8(0);
    vst1q_u8(out, vzip1q_u8(b, zero));
    vst1q_u8(out + 16, vzip2q_u8(b, zero));
}

// Whether any lane of v is not zero.
inline bool any_lane(uint8x16_t v) noexcept {
    return vmaxvq_u32(vreinterpretq_u32_u8(v)) != 0;
}

// Whether any byte of v is 0x80 or above.
inline bool any_high_bit(uint8x16_t v) noexcept { return vmaxvq_u8(v) >= 0x80; }

#else

// On ARMv7 the lookups and interleaving stores are written as instructions:
// GCC 12 passes the register-pair types of their intrinsics through the
// stack. An interleaving store of 16 units needs its bytes and its zeros in
// a pair of q registers: q8 and q9.

using Lanes8 = uint8x8_t;

inline Lanes8 low_lanes(uint8x16_t v) noexcept { return vget_low_u8(v); }

inline Lanes8 add_lanes(Lanes8 v, unsigned k) noexcept {
    return vadd_u8(v, vdup_n_u8(static_cast<uint8_t>(k)));
}

inline Lanes8 lookup(uint8x16_t table, Lanes8 index) noexcept {
    Lanes8 r;
    __asm__("vtbl.8 %P0, {%e1, %f1}, %P2" : "=w"(r) : "w"(table), "w"(index));
    return r;
}

// The units at lanes `index`: their low bytes in the low half, their high
// bytes in the high half.
inline uint8x16_t gather_units(uint8x16_t lo, uint8x16_t hi, Lanes8 index) noexcept {
    uint8x16_t r;
    __asm__("vtbl.8 %e0, {%e1, %f1}, %P3\n\tvtbl.8 %f0, {%e2, %f2}, %P3"
            : "=&w"(r)
            : "w"(lo), "w"(hi), "w"(index));
    return r;
}

inline uint8x16_t unit_bytes(uint8x16_t lo, uint8x16_t hi, Lanes8 index) noexcept {
    uint8x16_t u = gather_units(lo, hi, index);
    __asm__("vzip.8 %e0, %f0" : "+w"(u));
    return u;
}

inline void store_units(uint8_t *out, uint8x16_t lo, uint8x16_t hi, Lanes8 index) noexcept {
    const uint8x16_t u = gather_units(lo, hi, index);
    __asm__ volatile("vst2.8 {%e1, %f1}, [%0]" : : "r"(out), "w"(u) : "memory");
}

inline void store_low(uint8_t *out, uint8x16_t v) noexcept { vst1_u8(out, vget_low_u8(v)); }
inline void store_lanes(uint8_t *out, Lanes8 v) noexcept { vst1_u8(out, v); }

inline void widen_ascii(uint8_t *out, uint8x16_t b) noexcept {
    register uint8x16_t bytes __asm__("q8") = b;
    register uint8x16_t zero __asm__("q9") = vdupq_n_u8(0);
    __asm__ volatile("vst2.8 {d16-d19}, [%0]" : : "r"(out), "w"(bytes), "w"(zero) : "memory");
}

inline bool any_lane(uint8x16_t v) noexcept {
    const uint8x8_t folded = vorr_u8(vget_low_u8(v), vget_high_u8(v));
    return vget_lane_u64(vreinterpret_u64_u8(folded), 0) != 0;
}

inline bool any_high_bit(uint8x16_t v) noexcept {
    const uint8x8_t folded = vorr_u8(vget_low_u8(v), vget_high_u8(v));
    const uint8x8_t pairs = vpmax_u8(folded, folded);
    return (vget_lane_u32(vreinterpret_u32_u8(pairs), 0) & 0x80808080u) != 0;
}

#endif

// The sums of x's lanes up to and including each lane.
inline uint8x16_t running_sums(uint8x16_t x) noexcept {
    const uint8x16_t zero = vdupq_n_u8(0);
    x = vaddq_u8(x, vextq_u8(zero, x, 15));
    x = vaddq_u8(x, vextq_u8(zero, x, 14));
    x = vaddq_u8(x, vextq_u8(zero, x, 12));
    x = vaddq_u8(x, vextq_u8(zero, x, 8));
    return x;
}

// One step of squeezing lanes toward lane 0: every lane whose remaining
// shift (bits 4 to 7) has the bit 1 << (7 - up) moves down by `distance`
// lanes. The bit is tested as the sign after a shift by `up`, which needs no
// constant register.
template <int distance, int up>
inline uint8x16_t squeeze_step(uint8x16_t v) noexcept {
    const uint8x16_t moved = vextq_u8(v, vdupq_n_u8(0), distance);
    const uint8x16_t moves = vreinterpretq_u8_s8(
        vshrq_n_s8(vreinterpretq_s8_u8(up == 0 ? moved : vshlq_n_u8(moved, up)), 7));
    return vbslq_u8(moves, moved, v);
}

// Stores at q the units of the kept lanes of low and high (the lanes that
// drop does not mark), in order, and returns how many there are: at least 5.
inline unsigned store_kept(uint8x16_t low, uint8x16_t high, uint8x16_t drop,
                           uint16_t *q) noexcept {
    const uint8x16_t drops_so_far = running_sums(vshrq_n_u8(drop, 7));
    static constexpr uint8_t lanes[16] = {0, 1, 2,  3,  4,  5,  6,  7,
                                          8, 9, 10, 11, 12, 13, 14, 15};
    const uint8x16_t iota = vld1q_u8(lanes);
    uint8x16_t v = vsliq_n_u8(iota, vbicq_u8(drops_so_far, drop), 4);
    // No lane moves further than the window's dropped lanes: text with few
    // multi-byte characters needs only the short steps.
    const unsigned dropped_total = vgetq_lane_u8(drops_so_far, 15);
    v = squeeze_step<1, 3>(v);
    v = squeeze_step<2, 2>(v);
    if (dropped_total > 3) {
        v = squeeze_step<4, 1>(v);
        v = squeeze_step<8, 0>(v);
    }
    const uint8x16_t from = vandq_u8(v, vdupq_n_u8(0x0F));
    const unsigned units = 16 - dropped_total;

    // Exactly `units` units are stored: the first 8 (or 4) and the last 8 (or
    // 4), overlapping. Any 16 bytes end at least 5 characters.
    const Lanes8 first_from = low_lanes(from);
    uint8_t *out = reinterpret_cast<uint8_t *>(q);
    if (units >= 8) {
        store_units(out, low, high, first_from);
        const Lanes8 last_from = lookup(from, add_lanes(low_lanes(iota), units - 8));
        store_units(out + 2 * (units - 8), low, high, last_from);
    } else {
        const uint8x16_t bytes = unit_bytes(low, high, first_from);
        store_low(out, bytes);
        const Lanes8 last_bytes = add_lanes(low_lanes(iota), 2 * (units - 4));
        store_lanes(out + 2 * (units - 4), lookup(bytes, last_bytes));
    }
    return units;
}

// A run of multi-byte text is decoded in windows of 16 bytes, one after the
// other; each window gives the units of the characters that end in it,
// whatever window they start in. The window before is the one just decoded,
// or zeros at the start of a run (which starts idle).
struct Window {
    uint8x16_t bytes;
    uint8x16_t dropped;  // all ones in the lanes that end no character
};

// Decodes the window b that follows `before` if it needs no repair rule:
// stores the units of the characters that end in it at q and returns its
// window state; writes nothing and returns false for a window that needs a
// repair. Writes `units` (at most 16) units.
//
// Lane p is dropped when byte p ends no character: a lead byte, or the first
// continuation byte of a three-byte sequence. A continuation byte is wanted
// exactly after a dropped lane, so the window needs no repair when the
// continuation bytes are exactly the wanted ones and no byte is 0xF0 or above
// (a space where a continuation byte is wanted, a stray continuation byte and
// an interrupted sequence all break that equality). Each kept lane holds the
// unit of the character that ends there; the kept lanes are then squeezed to
// the front: each moves down by the number of dropped lanes before it, in
// steps of 1, 2, 4 and 8 lanes (kept lanes keep their order at every step,
// so none overwrites another).
inline bool decode_window(const Window &before, uint8x16_t b, uint16_t *q, Window &now,
                          unsigned &units) noexcept {
    const uint8x16_t prev1 = vextq_u8(before.bytes, b, 15);
    const uint8x16_t prev2 = vextq_u8(before.bytes, b, 14);
    const uint8x16_t cont = vcltq_s8(vreinterpretq_s8_u8(b), vdupq_n_s8(-64));
    const uint8x16_t after_lead3 = vcgeq_u8(prev1, vdupq_n_u8(0xE0));
    const uint8x16_t drop = vorrq_u8(vcgeq_u8(b, vdupq_n_u8(0xC0)), after_lead3);
    const uint8x16_t wanted = vextq_u8(before.dropped, drop, 15);
    const uint8x16_t bad = vorrq_u8(veorq_u8(wanted, cont), vcgeq_u8(b, vdupq_n_u8(0xF0)));
    if (any_lane(bad)) return false;

    // Low byte: the payload of the last byte under the low two bits of the
    // byte before (an ASCII byte as it is). High byte: the upper payload bits
    // of the byte before and, in a three-byte sequence, the lead's payload.
    const uint8x16_t low = vbslq_u8(cont, vsliq_n_u8(b, prev1, 6), b);
    const uint8x16_t lead3_two_back = vcgeq_u8(prev2, vdupq_n_u8(0xE0));
    const uint8x16_t high = vandq_u8(
        vsriq_n_u8(vandq_u8(vshlq_n_u8(prev2, 4), lead3_two_back), vshlq_n_u8(prev1, 2), 4),
        cont);

    units = store_kept(low, high, drop, q);
    now.bytes = b;
    now.dropped = drop;
    return true;
}

// decode_window for a window after one without three-byte characters (or at
// the start of a run): returns false also when a byte is 0xE0 or above,
// which leaves the window to decode_window.
inline bool decode_two_byte_window(const Window &before, uint8x16_t b, uint16_t *q,
                                   Window &now, unsigned &units) noexcept {
    const uint8x16_t prev1 = vextq_u8(before.bytes, b, 15);
    const uint8x16_t cont = vcltq_s8(vreinterpretq_s8_u8(b), vdupq_n_s8(-64));
    const uint8x16_t drop = vcgeq_u8(b, vdupq_n_u8(0xC0));
    const uint8x16_t wanted = vextq_u8(before.dropped, drop, 15);
    const uint8x16_t bad = vorrq_u8(veorq_u8(wanted, cont), vcgeq_u8(b, vdupq_n_u8(0xE0)));
    if (any_lane(bad)) return false;
    const uint8x16_t low = vbslq_u8(cont, vsliq_n_u8(b, prev1, 6), b);
    const uint8x16_t high = vandq_u8(vshrq_n_u8(prev1, 2), vandq_u8(cont, vdupq_n_u8(7)));
    units = store_kept(low, high, drop, q);
    now.bytes = b;
    now.dropped = drop;
    return true;
}

// The bytes at the end of a decoded window that start a character it does
// not end: a lead byte in the last lane, or a three-byte lead and its first
// continuation byte in the last two.
inline unsigned unfinished_bytes(const Window &w) noexcept {
    const unsigned last_two = vgetq_lane_u16(vreinterpretq_u16_u8(w.dropped), 7);
    if (last_two < 0x8000) return 0;
    return (last_two & 1) + 1;
}

// Decodes 16 three-byte characters at p into q if all 48 bytes are such,
// and tells whether it did.
inline bool decode_three_byte_chunk(const unsigned char *p, uint16_t *q) noexcept {
    const uint8x16x3_t c = vld3q_u8(p);
    // 1110xxxx 10xxxxxx 10xxxxxx: the top four bits of the lead, then the top
    // two bits of each continuation byte, give 1110 10 10.
    const uint8x16_t tops = vsriq_n_u8(vsriq_n_u8(c.val[0], c.val[1], 4), c.val[2], 6);
    if (any_lane(veorq_u8(tops, vdupq_n_u8(0xEA)))) return false;
    const uint8x16_t high =
        vsriq_n_u8(vshlq_n_u8(c.val[0], 4), vshlq_n_u8(c.val[1], 2), 4);
    const uint8x16_t low = vsliq_n_u8(c.val[2], c.val[1], 6);
    const uint8x16x2_t units = {{low, high}};
    vst2q_u8(reinterpret_cast<uint8_t *>(q), units);
    return true;
}

// Widens 64 ASCII bytes at p into q if they are all ASCII, and tells
// whether it did.
inline bool widen_ascii_chunk(const unsigned char *p, uint16_t *q) noexcept {
    const uint8x16_t b0 = vld1q_u8(p);
    const uint8x16_t b1 = vld1q_u8(p + 16);
    const uint8x16_t b2 = vld1q_u8(p + 32);
    const uint8x16_t b3 = vld1q_u8(p + 48);
    if (any_high_bit(vorrq_u8(vorrq_u8(b0, b1), vorrq_u8(b2, b3)))) return false;
    uint8_t *out = reinterpret_cast<uint8_t *>(q);
    widen_ascii(out, b0);
    widen_ascii(out + 32, b1);
    widen_ascii(out + 64, b2);
    widen_ascii(out + 96, b3);
    return true;
}

// Decodes from p while 16 bytes before `end` are left, advancing p and q;
// `end` is at most as many bytes past p as there are units of room at q,
// and the vector code writes at most one unit per byte it takes, so the
// room never runs out inside the loop. Returns true when it stopped before
// bytes that need a repair, false when fewer than 16 bytes are left; p is
// where the decoder is idle either way.
inline bool decode_blocks(const unsigned char *&p, uint16_t *&q,
                          const unsigned char *end) noexcept {
    // The last starts of a block, of four ASCII blocks and of three of
    // three-byte characters; a start that does not fit is 0, which no
    // pointer is at or below.
    const uintptr_t stop = reinterpret_cast<uintptr_t>(end);
    const uintptr_t left = stop - reinterpret_cast<uintptr_t>(p);
    const uintptr_t last = stop - block_bytes;
    const uintptr_t last_ascii = left >= 64 ? stop - 64 : 0;
    const uintptr_t last_three = left >= 48 ? stop - 48 : 0;
    const auto at_or_before = [&](uintptr_t limit) {
        return reinterpret_cast<uintptr_t>(p) <= limit;
    };
    const Window idle = {vdupq_n_u8(0), vdupq_n_u8(0)};
    while (at_or_before(last)) {
        uint8x16_t b = vld1q_u8(p);
        if (!any_high_bit(b)) {
            widen_ascii(reinterpret_cast<uint8_t *>(q), b);
            p += block_bytes;
            q += block_bytes;
            while (at_or_before(last_ascii) && widen_ascii_chunk(p, q)) {
                p += 64;
                q += 64;
            }
            continue;
        }
        // Windows of multi-byte text, until one is all ASCII (the blocks
        // after it may be too), or has so many three-byte characters that a
        // run of them likely goes on. Where two-byte windows pay, they come
        // first, until a window has a three-byte character. Every way out
        // steps back to the start of a character the last window did not
        // end, where the decoder is idle.
        Window before = idle;
        bool two_byte = two_byte_windows_pay;
        for (;;) {
            Window now;
            unsigned units = 0;
            if (!two_byte || !decode_two_byte_window(before, b, q, now, units)) {
                two_byte = false;
                if (!decode_window(before, b, q, now, units)) {
                    p -= unfinished_bytes(before);
                    return true;
                }
            }
            p += block_bytes;
            q += units;
            before = now;
            if (!at_or_before(last)) {
                p -= unfinished_bytes(now);
                return false;
            }
            if (units == block_bytes) break;
            if (units <= 6) {
                const unsigned back = unfinished_bytes(now);
                if ((p[-static_cast<ptrdiff_t>(back)] & 0xF0) == 0xE0) {
                    p -= back;
                    while (at_or_before(last_three) && decode_three_byte_chunk(p, q)) {
                        p += 48;
                        q += 16;
                    }
                    if (!at_or_before(last)) return false;
                    before = idle;
                }
            }
            b = vld1q_u8(p);
        }
    }
    return false;
}

// The kernel on inputs longer than short_input.
[[gnu::noinline]] size_t decode_long(const unsigned char *src, size_t srclen, uint16_t *dest,
                                     size_t destcount, size_t *consumed) noexcept {
    size_t i = 0;
    size_t o = 0;
    for (;;) {
        const size_t room = destcount - o < srclen - i ? destcount - o : srclen - i;
        if (room < block_bytes) break;
        const unsigned char *p = src + i;
        uint16_t *q = dest + o;
        const bool stopped = decode_blocks(p, q, p + room);
        i = static_cast<size_t>(p - src);
        o = static_cast<size_t>(q - dest);
        if (!stopped) continue;
        // The 16 bytes at i need a repair: the scalar kernel takes a window
        // of them, from the idle state. A sequence cut by the window's end comes
        // back from its lead byte; one longer than the window (bytes 0xF0 to
        // 0xFF skipped inside it) leaves the rest of the input to the scalar
        // kernel.
        const size_t window = srclen - i < repair_window ? srclen - i : repair_window;
        size_t taken = 0;
        const size_t written =
            scalar::utf8_to_ucs2(src + i, window, dest + o, destcount - o, &taken);
        if (taken == 0) break;
        i += taken;
        o += written;
    }
    size_t taken = 0;
    const size_t written =
        scalar::utf8_to_ucs2(src + i, srclen - i, dest + o, destcount - o, &taken);
    *consumed = i + taken;
    return o + written;
}

}  // namespace

size_t strutil::unicode::neon::utf8_to_ucs2(const unsigned char *src, size_t srclen,
                                           uint16_t *dest, size_t destcount,
                                           size_t *consumed) noexcept {
    if (srclen <= short_input) return scalar::utf8_to_ucs2(src, srclen, dest, destcount, consumed);
    return decode_long(src, srclen, dest, destcount, consumed);
}
