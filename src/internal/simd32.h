// Four byte lanes in a 32-bit register. On ARM each operation is one of the
// SIMD32 instructions of <arm_acle.h>; elsewhere it is the same arithmetic
// written with carries kept inside each lane, so the host's tests and
// fuzzers run the algorithms the ARM target runs and prove them equal to the
// plain references.
//
// The ARM compare-and-select pair (usub8/uadd8 set one GE flag per lane,
// sel reads them) is wrapped as one call, so no flag state is visible here.
#ifndef STRUTIL_INTERNAL_SIMD32_H
#define STRUTIL_INTERNAL_SIMD32_H

#include <stdint.h>

#include "internal/target.h"

#if STRUTIL_HAVE_SIMD32
#include <arm_acle.h>
#endif

namespace strutil::internal::simd32 {

#if STRUTIL_HAVE_SIMD32
// The operand types of __uxtb16 and __uxtab16: unsigned in GCC's
// <arm_acle.h>, signed in clang's. The instructions read bits only.
#if defined(__clang__)
using extend_halves = int16x2_t;
using extend_bytes = int8x4_t;
#else
using extend_halves = uint16x2_t;
using extend_bytes = uint8x4_t;
#endif
#endif

inline constexpr uint32_t lanes(uint32_t byte) noexcept { return byte * 0x01010101u; }

namespace portable {
inline constexpr uint32_t high = 0x80808080u;
// Per lane: 0xFF where a >= b (no borrow out of a - b), else 0.
inline uint32_t ge_mask(uint32_t a, uint32_t b) noexcept {
    // Bit 7 of each lane of `low` is set where the low seven bits of a are
    // at least those of b; setting bit 7 of a first keeps every borrow
    // inside its lane. The lanes' own high bits then decide.
    const uint32_t low = ((a | high) - (b & ~high)) & high;
    const uint32_t ah = a & high, bh = b & high;
    const uint32_t flag = (ah & ~bh) | (~(ah ^ bh) & low);
    return (flag >> 7) * 0xFFu;
}
// Per lane: 0xFF where a + b carries out of the lane (a + b >= 256).
inline uint32_t carry_mask(uint32_t a, uint32_t b) noexcept {
    // Bit 7 of each lane of `low` is the carry out of the low seven bits.
    const uint32_t low = ((a & ~high) + (b & ~high)) & high;
    const uint32_t ah = a & high, bh = b & high;
    const uint32_t flag = (ah & bh) | ((ah ^ bh) & low);
    return (flag >> 7) * 0xFFu;
}
}  // namespace portable

// Per lane, a - b modulo 256.
inline uint32_t sub8(uint32_t a, uint32_t b) noexcept {
#if STRUTIL_HAVE_SIMD32
    return static_cast<uint32_t>(__usub8(a, b));
#else
    const uint32_t h = portable::high;
    return ((a | h) - (b & ~h)) ^ ((a ^ ~b) & h);
#endif
}

// Per lane, x where a >= b, else y.
inline uint32_t pick_ge(uint32_t a, uint32_t b, uint32_t x, uint32_t y) noexcept {
#if STRUTIL_HAVE_SIMD32
    __usub8(a, b);
    return static_cast<uint32_t>(__sel(x, y));
#else
    const uint32_t m = portable::ge_mask(a, b);
    return (x & m) | (y & ~m);
#endif
}

// Per lane, x where a + b >= 256, else y.
inline uint32_t pick_carry(uint32_t a, uint32_t b, uint32_t x, uint32_t y) noexcept {
#if STRUTIL_HAVE_SIMD32
    __uadd8(a, b);
    return static_cast<uint32_t>(__sel(x, y));
#else
    const uint32_t m = portable::carry_mask(a, b);
    return (x & m) | (y & ~m);
#endif
}

// ---- Halfword lanes: widening bytes to 16-bit units and back ----------------
//
// Bytes go to 16-bit units by uxtb16 and uxtab16 (bytes 0 and 2, or 1 and 3
// after a rotation, zero-extended into the two halves, uxtab16 adding them
// to a register's halves) and pkhbt/pkhtb (a register built from one half of
// each of two registers). GCC has uxtb16 and uxtab16 as builtins but never
// emits the rotated form or the pack instructions, so those are written out.

// Per 16-bit lane, a plus byte 0 (low lane) or byte 2 (high lane) of b,
// modulo 2^16: uxtab16.
inline uint32_t add_even_bytes16(uint32_t a, uint32_t b) noexcept {
#if STRUTIL_HAVE_SIMD32
    return static_cast<uint32_t>(
        __uxtab16(static_cast<extend_halves>(a), static_cast<extend_bytes>(b)));
#else
    const uint32_t low = (a + (b & 0xFFu)) & 0xFFFFu;
    const uint32_t high = ((a >> 16) + ((b >> 16) & 0xFFu)) << 16;
    return high | low;
#endif
}

// The same with b's bytes 1 and 3: uxtab16 with b rotated by 8, which the
// intrinsic cannot express.
inline uint32_t add_odd_bytes16(uint32_t a, uint32_t b) noexcept {
#if STRUTIL_HAVE_SIMD32
    uint32_t r;
    asm("uxtab16 %0, %1, %2, ror #8" : "=r"(r) : "r"(a), "r"(b));
    return r;
#else
    return add_even_bytes16(a, (b >> 8) | (b << 24));
#endif
}

// Bytes 0 and 2 of x in the low and high half.
inline uint32_t even_bytes(uint32_t x) noexcept {
#if STRUTIL_HAVE_SIMD32
    return static_cast<uint32_t>(__uxtb16(static_cast<extend_bytes>(x)));
#else
    return x & 0x00FF00FFu;
#endif
}

// Bytes 1 and 3 of x in the low and high half.
inline uint32_t odd_bytes(uint32_t x) noexcept {
#if STRUTIL_HAVE_SIMD32
    return static_cast<uint32_t>(__uxtb16(static_cast<extend_bytes>((x >> 8) | (x << 24))));
#else
    return (x >> 8) & 0x00FF00FFu;
#endif
}

// The low half of a in the low half, the low half of b in the high half.
inline uint32_t pack_low_halves(uint32_t a, uint32_t b) noexcept {
#if STRUTIL_HAVE_SIMD32
    uint32_t r;
    __asm__("pkhbt %0, %1, %2, lsl #16" : "=r"(r) : "r"(a), "r"(b));
    return r;
#else
    return (a & 0xFFFFu) | (b << 16);
#endif
}

// The high half of a in the low half, the high half of b in the high half.
inline uint32_t pack_high_halves(uint32_t a, uint32_t b) noexcept {
#if STRUTIL_HAVE_SIMD32
    uint32_t r;
    __asm__("pkhtb %0, %2, %1, asr #16" : "=r"(r) : "r"(a), "r"(b));
    return r;
#else
    return (a >> 16) | (b & 0xFFFF0000u);
#endif
}

}  // namespace strutil::internal::simd32

#endif  // STRUTIL_INTERNAL_SIMD32_H
