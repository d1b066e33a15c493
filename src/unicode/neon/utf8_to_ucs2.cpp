// The NEON kernel of the UTF-8 to UCS-2 decoder: the primitives of the
// decoder's driver (utf8_to_ucs2_driver.h) for ARM Advanced SIMD. Built on
// ARM targets with NEON kernels enabled: on ARMv7-A this file alone is
// compiled for NEON and runs only on a CPU that reports it; on AArch64 it
// runs on every core. Where the two differ (table lookups, interleaving
// stores, folding a vector to a core register) the primitive has an
// AArch64 and an ARMv7 form.
//
// A window of 16 bytes is decoded with each lane holding the unit of the
// character that ends there; a table of kept lanes gathers, half by half,
// the units of the characters that end in the window. One move from a
// NEON register to a core register per window (the dropped lanes and the
// repair test together), per ASCII block, and per three-byte chunk: the
// gather's table index and the store address need them, and each is made
// once.
#include "internal/neon.h"

#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"
#include "unicode/utf8_to_ucs2_driver.h"
#include "unicode/word.h"

namespace {

#if defined(__aarch64__)

// The kept lanes of eight, as a table row: on AArch64 16 bytes are loaded,
// of which only the first eight are used.
using Pattern = uint8x16_t;
inline Pattern load_pattern(const uint8_t *row) noexcept { return vld1q_u8(row); }

// The eight units at the lanes `lanes` (0 to 7) of the first or the second
// eight lanes of lo (their low bytes) and hi (their high bytes), in the
// order they are stored.
inline uint8x16_t gather_first(uint8x16_t lo, uint8x16_t hi, Pattern lanes) noexcept {
    return vzip1q_u8(vqtbl1q_u8(lo, lanes), vqtbl1q_u8(hi, lanes));
}
inline uint8x16_t gather_second(uint8x16_t lo, uint8x16_t hi, Pattern lanes) noexcept {
    const uint8x16_t from = vaddq_u8(lanes, vdupq_n_u8(8));
    return vzip1q_u8(vqtbl1q_u8(lo, from), vqtbl1q_u8(hi, from));
}

// Stores the eight units that gather_first or gather_second made at out.
inline void store_eight(uint8_t *out, uint8x16_t u) noexcept { vst1q_u8(out, u); }

// Stores the 16 ASCII bytes of b as units at out.
inline void widen_ascii(uint8_t *out, uint8x16_t b) noexcept {
    const uint8x16_t zero = vdupq_n_u8(0);
    vst1q_u8(out, vzip1q_u8(b, zero));
    vst1q_u8(out + 16, vzip2q_u8(b, zero));
}

// Whether any byte of v is 0x80 or above.
inline bool any_high_bit(uint8x16_t v) noexcept { return vmaxvq_u8(v) >= 0x80; }

// The registers of a deinterleaving load, one by one.
template <typename Triple, typename V>
inline void spread(const Triple &c, V &c0, V &c1, V &c2) noexcept {
    c0 = c.val[0];
    c1 = c.val[1];
    c2 = c.val[2];
}

// The 48 bytes at p, deinterleaved: bytes 0, 3, 6, ... in c0, 1, 4, ... in
// c1, 2, 5, ... in c2.
inline void load_three(const unsigned char *p, uint8x16_t &c0, uint8x16_t &c1,
                       uint8x16_t &c2) noexcept {
    spread(vld3q_u8(p), c0, c1, c2);
}

// The 24 bytes at p, deinterleaved, as load_three does with 48.
inline void load_three_short(const unsigned char *p, uint8x8_t &c0, uint8x8_t &c1,
                             uint8x8_t &c2) noexcept {
    spread(vld3_u8(p), c0, c1, c2);
}

// The eight bytes of v as one number, in one move.
inline uint64_t bits_of(uint8x8_t v) noexcept { return vget_lane_u64(vreinterpret_u64_u8(v), 0); }

// Stores the 16 units whose low bytes are lo and high bytes hi at out, or
// the first eight of them.
inline void store_sixteen(uint8_t *out, uint8x16_t lo, uint8x16_t hi) noexcept {
    vst1q_u8(out, vzip1q_u8(lo, hi));
    vst1q_u8(out + 16, vzip2q_u8(lo, hi));
}
inline void store_first_eight(uint8_t *out, uint8x16_t lo, uint8x16_t hi) noexcept {
    vst1q_u8(out, vzip1q_u8(lo, hi));
}

#else

// On ARMv7 the lookups and interleaving stores are written as instructions:
// GCC 12 passes the register-pair types of their intrinsics through the
// stack. An interleaving store of 16 units needs its bytes and its zeros in
// a pair of q registers: q8 and q9.

using Pattern = uint8x8_t;
inline Pattern load_pattern(const uint8_t *row) noexcept { return vld1_u8(row); }

// The units at the lanes `lanes` (0 to 7) of the first or the second eight
// lanes of lo (their low bytes) and hi (their high bytes): the low bytes in
// the result's low half, the high bytes in its high half.
inline uint8x16_t gather_first(uint8x16_t lo, uint8x16_t hi, Pattern lanes) noexcept {
    uint8x16_t r;
    __asm__("vtbl.8 %e0, {%e1}, %P3\n\tvtbl.8 %f0, {%e2}, %P3"
            : "=&w"(r)
            : "w"(lo), "w"(hi), "w"(lanes));
    return r;
}
inline uint8x16_t gather_second(uint8x16_t lo, uint8x16_t hi, Pattern lanes) noexcept {
    uint8x16_t r;
    __asm__("vtbl.8 %e0, {%f1}, %P3\n\tvtbl.8 %f0, {%f2}, %P3"
            : "=&w"(r)
            : "w"(lo), "w"(hi), "w"(lanes));
    return r;
}

inline void store_eight(uint8_t *out, uint8x16_t u) noexcept {
    __asm__ volatile("vst2.8 {%e1, %f1}, [%0]" : : "r"(out), "w"(u) : "memory");
}

inline void widen_ascii(uint8_t *out, uint8x16_t b) noexcept {
    register uint8x16_t bytes __asm__("q8") = b;
    register uint8x16_t zero __asm__("q9") = vdupq_n_u8(0);
    __asm__ volatile("vst2.8 {d16-d19}, [%0]" : : "r"(out), "w"(bytes), "w"(zero) : "memory");
}

inline bool any_high_bit(uint8x16_t v) noexcept {
    const uint8x8_t folded = vorr_u8(vget_low_u8(v), vget_high_u8(v));
    const uint8x8_t pairs = vpmax_u8(folded, folded);
    return (vget_lane_u32(vreinterpret_u32_u8(pairs), 0) & 0x80808080u) != 0;
}

inline void load_three(const unsigned char *p, uint8x16_t &c0, uint8x16_t &c1,
                       uint8x16_t &c2) noexcept {
    register uint8x16_t a __asm__("q10");
    register uint8x16_t b __asm__("q11");
    register uint8x16_t c __asm__("q12");
    const unsigned char *at = p;
    __asm__("vld3.8 {d20, d22, d24}, [%3]!\n\tvld3.8 {d21, d23, d25}, [%3]"
            : "=w"(a), "=w"(b), "=w"(c), "+r"(at)
            : "m"(*reinterpret_cast<const unsigned char(*)[48]>(p)));
    c0 = a;
    c1 = b;
    c2 = c;
}

inline void load_three_short(const unsigned char *p, uint8x8_t &c0, uint8x8_t &c1,
                             uint8x8_t &c2) noexcept {
    register uint8x8_t a __asm__("d20");
    register uint8x8_t b __asm__("d21");
    register uint8x8_t c __asm__("d22");
    __asm__("vld3.8 {d20, d21, d22}, [%3]"
            : "=w"(a), "=w"(b), "=w"(c)
            : "r"(p), "m"(*reinterpret_cast<const unsigned char(*)[24]>(p)));
    c0 = a;
    c1 = b;
    c2 = c;
}

inline uint64_t bits_of(uint8x8_t v) noexcept {
    uint64_t bits;
    __asm__("vmov %Q0, %R0, %P1" : "=r"(bits) : "w"(v));
    return bits;
}

inline void store_sixteen(uint8_t *out, uint8x16_t lo, uint8x16_t hi) noexcept {
    register uint8x16_t low __asm__("q8") = lo;
    register uint8x16_t high __asm__("q9") = hi;
    __asm__ volatile("vst2.8 {d16-d19}, [%0]" : : "r"(out), "w"(low), "w"(high) : "memory");
}
inline void store_first_eight(uint8_t *out, uint8x16_t lo, uint8x16_t hi) noexcept {
    store_eight(out, vcombine_u8(vget_low_u8(lo), vget_low_u8(hi)));
}

#endif

// For each set of dropped lanes among eight (bit p: lane p), a row of the
// kept lanes in order, and how many there are. A row's bytes after its kept
// lanes are never used: the units they gather are overwritten or left out.
// On ARMv7 the last byte of each row holds the count less one (as a signed
// byte: -1 where all eight are dropped), which is also lane 7 where no lane
// is dropped and otherwise lies after the kept lanes, so that one address
// serves both loads and the table is 8 bytes a row. AArch64 reaches a row
// and a count each in one load from the table's start, and keeps the counts
// after the rows. 16 bytes can be read from any row.
#if defined(__aarch64__)
constexpr unsigned count_index(unsigned dropped) { return 256 * 8 + dropped; }
constexpr unsigned table_bytes = 256 * 9 + 8;
#else
constexpr unsigned count_index(unsigned dropped) { return 8 * dropped + 7; }
constexpr unsigned table_bytes = 256 * 8 + 8;
#endif

struct KeptLanes {
    uint8_t bytes[table_bytes];

    constexpr KeptLanes() : bytes{} {
        for (unsigned dropped = 0; dropped < 256; ++dropped) {
            unsigned kept = 0;
            for (unsigned lane = 0; lane < 8; ++lane)
                if ((dropped >> lane & 1) == 0)
                    bytes[8 * dropped + kept++] = static_cast<uint8_t>(lane);
#if defined(__aarch64__)
            bytes[count_index(dropped)] = static_cast<uint8_t>(kept);
#else
            bytes[count_index(dropped)] = static_cast<uint8_t>(kept - 1);
#endif
        }
    }
};

constexpr KeptLanes kept_lanes;

// The row of kept lanes for `dropped`, and their number.
inline const uint8_t *kept_row(unsigned dropped) noexcept {
    return kept_lanes.bytes + 8 * dropped;
}
#if defined(__aarch64__)
inline unsigned kept_count(const uint8_t *, unsigned dropped) noexcept {
    return kept_lanes.bytes[count_index(dropped)];
}
#else
inline unsigned kept_count(const uint8_t *row, unsigned) noexcept {
    return static_cast<unsigned>(static_cast<int8_t>(row[7]) + 1);
}
#endif

// Bit p of the low 16 bits is set when lane p of drop is; the high 16 bits
// are zero exactly when every lane of bad is. One move to the core
// registers for both, which stalls Cortex-A8/A9 cores.
inline uint32_t lane_bits(uint8x16_t drop, uint8x16_t bad) noexcept {
    static constexpr uint8_t weights[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                            1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t w = vandq_u8(drop, vld1q_u8(weights));
    const uint8x8_t pairs = vpadd_u8(vget_low_u8(w), vget_high_u8(w));
    // Sums of two or four lanes of 0 or 0xFF are zero only when all are.
    const uint8x8_t any_bad = vorr_u8(vget_low_u8(bad), vget_high_u8(bad));
    const uint8x8_t quads = vpadd_u8(pairs, any_bad);
    const uint8x8_t all = vpadd_u8(quads, quads);
#if defined(__aarch64__)
    return vget_lane_u32(vreinterpret_u32_u8(all), 0);
#else
    // A move: GCC would pass the bits through the stack, a NEON store and a
    // core load, which stall Cortex-A8/A9 at least as long as the move.
    uint32_t bits;
    __asm__("vmov.32 %0, %P1[0]" : "=r"(bits) : "w"(all));
    return bits;
#endif
}

// The units of a decoded window, not yet stored: those of its first eight
// lanes and those of its last eight, as gather_first and gather_second make
// them, and how many each half holds. Every 16 bytes that need no repair
// end at least 5 characters, every 8 at least 2.
struct WindowUnits {
    uint8x16_t first, second;
    unsigned first_count, count;
};

// Fills u from the window's low and high unit bytes and its dropped lanes
// (bit p of `dropped`: lane p).
inline void gather_window(uint8x16_t low, uint8x16_t high, uint32_t dropped,
                          WindowUnits &u) noexcept {
    const unsigned first_dropped = dropped & 0xFF;
    const unsigned second_dropped = dropped >> 8;
    const uint8_t *first_row = kept_row(first_dropped);
    const uint8_t *second_row = kept_row(second_dropped);
    u.first = gather_first(low, high, load_pattern(first_row));
    u.second = gather_second(low, high, load_pattern(second_row));
    u.first_count = kept_count(first_row, first_dropped);
    u.count = u.first_count + kept_count(second_row, second_dropped);
}

// Stores exactly u.count units at q: both halves staged one after the
// other, then copied by two overlapping copies of eight units (or of four)
// that start at the first unit and end at the last.
inline void store_exact(uint16_t *q, const WindowUnits &u) noexcept {
    uint16_t staged[24];
    store_eight(reinterpret_cast<uint8_t *>(staged), u.first);
    store_eight(reinterpret_cast<uint8_t *>(staged + u.first_count), u.second);
    const unsigned n = u.count;
    if (n >= 8) {
        const uint16x8_t head = vld1q_u16(staged);
        const uint16x8_t tail = vld1q_u16(staged + n - 8);
        vst1q_u16(q, head);
        vst1q_u16(q + n - 8, tail);
    } else if (n >= 4) {
        const uint16x4_t head = vld1_u16(staged);
        const uint16x4_t tail = vld1_u16(staged + n - 4);
        vst1_u16(q, head);
        vst1_u16(q + n - 4, tail);
    } else {
        for (unsigned k = 0; k < n; ++k) {
            q[k] = staged[k];
            // Keeps the copy a loop: the kernel calls no function.
            __asm__("" : : : "memory");
        }
    }
}

// Stores u's units at q, and overwrites at most 5 units after them: the
// caller stores at least that many units at q + u.count before it returns.
// Both stores are eight units wide, but the second half's only when it holds
// 3 or more, so that it overwrites at most 5.
inline void store_ahead(uint16_t *q, const WindowUnits &u) noexcept {
    uint8_t *out = reinterpret_cast<uint8_t *>(q);
    store_eight(out, u.first);
    const unsigned second_count = u.count - u.first_count;
    if (__builtin_expect(second_count >= 3, 1)) {
        store_eight(out + 2 * u.first_count, u.second);
        return;
    }
    uint16_t staged[8];
    store_eight(reinterpret_cast<uint8_t *>(staged), u.second);
    q[u.first_count] = staged[0];
    q[u.first_count + 1] = staged[1];
}
// A run of multi-byte text is decoded in windows of 16 bytes, one after the
// other; each window gives the units of the characters that end in it,
// whatever window they start in. The window before is the one just decoded,
// or zeros at the start of a run (which starts idle).
struct Window {
    uint8x16_t bytes;
    uint32_t dropped_bits;  // bit p: lane p ends no character
};

// The lanes of a decoded window before they are gathered: the low and the
// high byte of each lane's unit, and the dropped lanes (bit p: lane p).
struct DecodedWindow {
    uint8x16_t low, high;
    uint32_t dropped_bits;
};

// Decodes the window b that follows `before` if it needs no repair rule:
// returns its window state and, in each lane that ends a character, the
// low and high byte of its unit, leaving out the lanes set in `old`;
// returns false for a window that needs a repair.
//
// Lane p is dropped when byte p ends no character: a lead byte, or the first
// continuation byte of a three-byte sequence. A continuation byte is wanted
// exactly after a dropped lane, so the window needs no repair when the
// continuation bytes are exactly the wanted ones and no byte is 0xF0 or above
// (a space where a continuation byte is wanted, a stray continuation byte and
// an interrupted sequence all break that equality). Each kept lane holds the
// unit of the character that ends there; the kept lanes of each half are
// then gathered, in order, by a table of the lanes that each set of dropped
// lanes keeps.
inline bool decode_window(const Window &before, uint8x16_t b, uint8x16_t old, Window &now,
                          DecodedWindow &d) noexcept {
    const uint8x16_t prev1 = vextq_u8(before.bytes, b, 15);
    const uint8x16_t prev2 = vextq_u8(before.bytes, b, 14);
    const uint8x16_t cont = vcltq_s8(vreinterpretq_s8_u8(b), vdupq_n_s8(-64));
    const uint8x16_t after_lead3 = vcgeq_u8(prev1, vdupq_n_u8(0xE0));
    const uint8x16_t drop = vorrq_u8(vcgeq_u8(b, vdupq_n_u8(0xC0)), after_lead3);
    // Lane p - 1 dropped, from the bytes before lane p.
    const uint8x16_t lead3_two_back = vcgeq_u8(prev2, vdupq_n_u8(0xE0));
    const uint8x16_t wanted = vorrq_u8(vcgeq_u8(prev1, vdupq_n_u8(0xC0)), lead3_two_back);
    const uint8x16_t bad = vorrq_u8(veorq_u8(wanted, cont), vcgeq_u8(b, vdupq_n_u8(0xF0)));
    const uint32_t bits = lane_bits(vorrq_u8(drop, old), bad);
    if (bits > 0xFFFF) return false;

    // Low byte: the payload of the last byte under the low two bits of the
    // byte before (an ASCII byte as it is). High byte: the upper payload bits
    // of the byte before and, in a three-byte sequence, the lead's payload.
    d.low = vbslq_u8(cont, vsliq_n_u8(b, prev1, 6), b);
    d.high = vandq_u8(
        vsriq_n_u8(vandq_u8(vshlq_n_u8(prev2, 4), lead3_two_back), vshlq_n_u8(prev1, 2), 4),
        cont);
    now.bytes = b;
    now.dropped_bits = bits;
    d.dropped_bits = bits;
    return true;
}

#if defined(__aarch64__)
// decode_window for a window after one without three-byte characters (or at
// the start of a run): returns false also when a byte is 0xE0 or above,
// which leaves the window to decode_window.
inline bool decode_two_byte_window(const Window &before, uint8x16_t b, Window &now,
                                   DecodedWindow &d) noexcept {
    const uint8x16_t prev1 = vextq_u8(before.bytes, b, 15);
    const uint8x16_t cont = vcltq_s8(vreinterpretq_s8_u8(b), vdupq_n_s8(-64));
    const uint8x16_t drop = vcgeq_u8(b, vdupq_n_u8(0xC0));
    const uint8x16_t wanted = vcgeq_u8(prev1, vdupq_n_u8(0xC0));
    const uint8x16_t bad = vorrq_u8(veorq_u8(wanted, cont), vcgeq_u8(b, vdupq_n_u8(0xE0)));
    const uint32_t bits = lane_bits(drop, bad);
    if (bits > 0xFFFF) return false;
    d.low = vbslq_u8(cont, vsliq_n_u8(b, prev1, 6), b);
    d.high = vandq_u8(vshrq_n_u8(prev1, 2), vandq_u8(cont, vdupq_n_u8(7)));
    now.bytes = b;
    now.dropped_bits = bits;
    d.dropped_bits = bits;
    return true;
}
#endif

// The bytes at the end of a decoded window that start a character it does
// not end: a lead byte in the last lane, or a three-byte lead and its first
// continuation byte in the last two.
inline unsigned unfinished_bytes(const Window &w) noexcept {
    if ((w.dropped_bits & 0x8000) == 0) return 0;
    return (w.dropped_bits >> 14 & 1) + 1;
}

// The units of a run of 16 three-byte characters: their low and high bytes.
struct ThreeRun {
    uint8x16_t low, high;
};

// How many of the 16 characters in the 48 bytes at p are three-byte
// characters from the first on: 16, 8 or 0; their units in r. One move for
// both halves.
inline unsigned three_byte_chunk(const unsigned char *p, ThreeRun &r) noexcept {
    uint8x16_t lead, first, second;
    load_three(p, lead, first, second);
    // 1110xxxx 10xxxxxx 10xxxxxx: the top four bits of the lead, then the top
    // two bits of each continuation byte, give 1110 10 10.
    const uint8x16_t tops = vsriq_n_u8(vsriq_n_u8(lead, first, 4), second, 6);
    const uint8x16_t off = veorq_u8(tops, vdupq_n_u8(0xEA));
    // Bytes 0 to 3: the first eight characters, bytes 4 to 7: the last eight.
    const uint64_t bits = bits_of(vpmax_u8(vget_low_u8(off), vget_high_u8(off)));
    r.high = vsriq_n_u8(vshlq_n_u8(lead, 4), vshlq_n_u8(first, 2), 4);
    r.low = vsliq_n_u8(second, first, 6);
    if (bits == 0) return 16;
    return static_cast<uint32_t>(bits) == 0 ? 8 : 0;
}

// Whether the 24 bytes at p are eight three-byte characters: 8 or 0; their
// units in the low halves of r.
inline unsigned three_byte_short(const unsigned char *p, ThreeRun &r) noexcept {
    uint8x8_t lead, first, second;
    load_three_short(p, lead, first, second);
    const uint8x8_t tops = vsri_n_u8(vsri_n_u8(lead, first, 4), second, 6);
    const uint64_t bits = bits_of(veor_u8(tops, vdup_n_u8(0xEA)));
    const uint8x8_t high = vsri_n_u8(vshl_n_u8(lead, 4), vshl_n_u8(first, 2), 4);
    const uint8x8_t low = vsli_n_u8(second, first, 6);
    r.high = vcombine_u8(high, high);
    r.low = vcombine_u8(low, low);
    return bits == 0 ? 8 : 0;
}

// The primitives of the driver (utf8_to_ucs2_driver.h says what each
// promises).
struct neon_decoder : strutil::unicode::decoder_shape<16, 16, 48, Window, DecodedWindow,
                                                      WindowUnits, ThreeRun> {
#if defined(__aarch64__)
    // Latin-like text takes the shorter decoding of windows without
    // three-byte characters: measured to pay on AArch64, where the vector
    // registers hold both loops' values; on ARMv7 it costs the other texts
    // more than it saves.
    static constexpr bool two_byte_windows = true;
    static constexpr auto decode_two_byte_window = ::decode_two_byte_window;
#endif

    static uint8x16_t load(const unsigned char *p) noexcept { return vld1q_u8(p); }
    static uint8x16_t either(uint8x16_t a, uint8x16_t b) noexcept { return vorrq_u8(a, b); }
    static uint8x16_t zeros() noexcept { return vdupq_n_u8(0); }
    static uint8x16_t without(uint8x16_t b, uint8x16_t old) noexcept { return vbicq_u8(b, old); }
    static bool is_ascii(uint8x16_t b) noexcept { return !any_high_bit(b); }
#if !defined(__aarch64__)
    // Measured on ARMv7: below two blocks, a window and a last window cost
    // more than the scalar kernel on all but ASCII text.
    static constexpr size_t short_bytes = 32;
    // The block read again with core loads: no move from NEON registers,
    // which would stall the core until the NEON pipeline catches up.
    static bool is_ascii_at(const unsigned char *p, uint8x16_t) noexcept {
        using strutil::unicode::load_u32;
        const uint32_t any = load_u32(p) | load_u32(p + 4) | load_u32(p + 8) | load_u32(p + 12);
        return (any & 0x80808080u) == 0;
    }
#endif
    static void widen_ascii(uint16_t *q, uint8x16_t b) noexcept {
        ::widen_ascii(reinterpret_cast<uint8_t *>(q), b);
    }
    static Window idle() noexcept { return {zeros(), 0}; }
    static constexpr auto decode_window = ::decode_window;
    static void gather(const DecodedWindow &d, WindowUnits &u) noexcept {
        gather_window(d.low, d.high, d.dropped_bits, u);
    }
    static unsigned count(const WindowUnits &u) noexcept { return u.count; }
    static constexpr auto unfinished = unfinished_bytes;
    static constexpr auto store_exact = ::store_exact;
    static constexpr auto store_ahead = ::store_ahead;
    static constexpr auto three_byte_chunk = ::three_byte_chunk;
    static constexpr size_t three_short_reads = 24;
    static constexpr auto three_byte_short = ::three_byte_short;
    static void store_three(uint16_t *q, const ThreeRun &r, unsigned n) noexcept {
        uint8_t *out = reinterpret_cast<uint8_t *>(q);
        if (n == three_units)
            store_sixteen(out, r.low, r.high);
        else
            store_first_eight(out, r.low, r.high);
    }
};

}  // namespace

size_t strutil::unicode::neon::utf8_to_ucs2(const unsigned char *src, size_t srclen,
                                           uint16_t *dest, size_t destcount,
                                           size_t *consumed) noexcept {
    return decode_utf8<neon_decoder>(src, srclen, dest, destcount, consumed);
}
