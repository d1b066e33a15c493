// The NEON kernels of zq_byte2hex and zq_hex2byte. Built only on ARM
// targets with the NEON kernels; run on ARMv7-A cores that report NEON (the
// choice made at load time) and on every AArch64 core.
//
// Sixteen bytes a step, by the same range tests and additions as the scalar
// codecs, on all lanes at once; no table. The bytes left after the last
// whole step go through one more step of two 8-byte halves, the first where
// the rest begins and the second ending at the end, which may overlap bytes
// already done (they are written again with the same values). So nothing is
// read or written outside what the scalar kernels read and write. Calls of
// fewer than 8 bytes go to the scalar kernels, for which the vector set-up
// would cost more than it saves.
#include "internal/neon.h"

#include <stddef.h>
#include <stdint.h>

#include "zqconvert/hex_kernels.h"

namespace {

// The fewest bytes (of binary data) for which the vector code runs.
constexpr size_t min_vector_bytes = 8;

inline uint8x16_t lanes(unsigned v) noexcept { return vdupq_n_u8(static_cast<uint8_t>(v)); }

// nibble2hex of each lane, every one 0 to 15.
inline uint8x16_t digit_of(uint8x16_t nibbles) noexcept {
    // From 10 on the letters start 7 further on: an all-ones lane of the
    // compare, shifted right by 5, is that 7.
    return vaddq_u8(vsraq_n_u8(nibbles, vcgtq_u8(nibbles, lanes(9)), 5), lanes('0'));
}

// The upper-case digits of the high (val[0]) and of the low (val[1]) four
// bits of each lane.
inline uint8x16x2_t digits_of(uint8x16_t bytes) noexcept {
    return {{digit_of(vshrq_n_u8(bytes, 4)), digit_of(vandq_u8(bytes, lanes(0x0F)))}};
}

// hex2nibble of each lane in its low four bits; the high four bits are left
// over, to be shifted out or replaced when pairs are joined.
inline uint8x16_t nibbles_of(uint8x16_t c) noexcept {
    const uint8x16_t is_digit = vcltq_u8(vsubq_u8(c, lanes('0')), lanes(10));
    // Setting bit 5 maps 'A'..'F' onto 'a'..'f' and nothing else into it.
    const uint8x16_t is_letter =
        vcltq_u8(vsubq_u8(vorrq_u8(c, lanes(0x20)), lanes('a')), lanes(6));
    // The low four bits of a digit are its value; those of a letter (0x?1 to
    // 0x?6) its value less 9, so a letter has 9 added. Every other character
    // gives 0.
    return vbslq_u8(is_letter, vaddq_u8(c, lanes(9)), vandq_u8(is_digit, c));
}

// The bytes of digit pairs whose first digits are the lanes of `first` and
// second digits those of `second`.
inline uint8x16_t join_pairs(uint8x16_t first, uint8x16_t second) noexcept {
    return vsliq_n_u8(nibbles_of(second), nibbles_of(first), 4);
}

}  // namespace

void strutil::zqconvert::neon::byte2hex(char *dest, const unsigned char *src,
                                        size_t n) noexcept {
    if (n < min_vector_bytes) return scalar::byte2hex(dest, src, n);
    uint8_t *const out = reinterpret_cast<uint8_t *>(dest);
    const unsigned char *from = src;
    uint8_t *to = out;
    const auto step = [&]() {
        vst2q_u8(to, digits_of(vld1q_u8(from)));
        from += 16;
        to += 32;
    };
    const unsigned char *const end = src + n / 16 * 16;
    while (from != end) step();
    const size_t i = static_cast<size_t>(from - src);
    if (i < n) {
        // 8 bytes at `first` and the last 8: together they cover the rest.
        const size_t last = n - 8;
        const size_t first = i < last ? i : last;
        const uint8x16x2_t d = digits_of(vcombine_u8(vld1_u8(src + first), vld1_u8(src + last)));
        const uint8x16x2_t text = vzipq_u8(d.val[0], d.val[1]);
        vst1q_u8(out + 2 * first, text.val[0]);
        vst1q_u8(out + 2 * last, text.val[1]);
    }
    dest[2 * n] = '\0';
}

// Every step reads all its characters before it writes, and no step writes
// a byte that a later one reads, so decoding in place (dest == src) gives
// the scalar kernel's bytes too.
void strutil::zqconvert::neon::hex2byte(unsigned char *dest, const char *src,
                                        size_t count) noexcept {
    if (count < min_vector_bytes) return scalar::hex2byte(dest, src, count);
    const uint8_t *const in = reinterpret_cast<const uint8_t *>(src);
    const uint8_t *from = in;
    unsigned char *to = dest;
    const auto step = [&]() {
        const uint8x16x2_t c = vld2q_u8(from);
        vst1q_u8(to, join_pairs(c.val[0], c.val[1]));
        from += 32;
        to += 16;
    };
    const unsigned char *const end = dest + count / 16 * 16;
    while (to != end) step();
    const size_t i = static_cast<size_t>(to - dest);
    if (i < count) {
        // The 16 characters of the 8 bytes at `first` and the last 16, both
        // read before either half is written. Earlier steps wrote the bytes
        // before i, and both start at i or later: at 2 * first, and at
        // 2 * count - 16, which is count or more wherever there were earlier
        // steps.
        const size_t last = count - 8;
        const size_t first = i < last ? i : last;
        const uint8x16x2_t c = vuzpq_u8(vld1q_u8(in + 2 * first), vld1q_u8(in + 2 * last));
        const uint8x16_t bytes = join_pairs(c.val[0], c.val[1]);
        vst1_u8(dest + first, vget_low_u8(bytes));
        vst1_u8(dest + last, vget_high_u8(bytes));
    }
    dest[count] = 0;
}
