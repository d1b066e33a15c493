// The NEON kernels of zq_byte2hex and zq_hex2byte. Built only on ARM
// targets with the NEON kernels; run on ARMv7-A cores that report NEON (the
// choice made at load time) and on every AArch64 core; the same primitives
// serve both.
//
// The primitives of hex_bytes_driver.h on 16-byte blocks: the range tests
// and additions of the scalar codecs on all lanes at once, no table. Halves
// of 8 bytes are two 8-byte loads; halves of 4 bytes to encode come in
// through core registers (a move into NEON, which nothing waits on the way
// back), and decoding 4-byte halves stores one 32-bit lane each.
#include "internal/neon.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "zqconvert/hex_bytes_driver.h"
#include "zqconvert/hex_kernels.h"

namespace {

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

// The digits of each lane in text order: those of lanes 0 to 7 in val[0],
// of lanes 8 to 15 in val[1].
inline uint8x16x2_t text_of(uint8x16_t bytes) noexcept {
    const uint8x16x2_t d = digits_of(bytes);
    return vzipq_u8(d.val[0], d.val[1]);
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

// The same on eight lanes, for the 4-byte halves: D-register operations,
// which Cortex-A8 and A9 issue at twice the rate of Q-register ones.
inline uint8x8_t nibbles_of(uint8x8_t c) noexcept {
    const uint8x8_t is_digit = vclt_u8(vsub_u8(c, vdup_n_u8('0')), vdup_n_u8(10));
    const uint8x8_t is_letter =
        vclt_u8(vsub_u8(vorr_u8(c, vdup_n_u8(0x20)), vdup_n_u8('a')), vdup_n_u8(6));
    return vbsl_u8(is_letter, vadd_u8(c, vdup_n_u8(9)), vand_u8(is_digit, c));
}

// The bytes of the 16 digit pairs in the lanes of two registers of 16
// characters each, in text order.
inline uint8x16_t bytes_of(uint8x16_t first16, uint8x16_t second16) noexcept {
    const uint8x16x2_t c = vuzpq_u8(first16, second16);
    return vsliq_n_u8(nibbles_of(c.val[1]), nibbles_of(c.val[0]), 4);
}

using unaligned_u32 [[gnu::aligned(1)]] = uint32_t;

inline uint8_t *out(char *dest) noexcept { return reinterpret_cast<uint8_t *>(dest); }
inline const uint8_t *in(const char *src) noexcept {
    return reinterpret_cast<const uint8_t *>(src);
}

// 16-byte blocks, halves down to 4 bytes; the scalar kernel below.
#if defined(__aarch64__)
constexpr bool scalar_test_first = false;
#else
constexpr bool scalar_test_first = true;
#endif
struct neon_codec : strutil::zqconvert::codec_shape<16, 4, 4, 0, scalar_test_first> {
    static void encode_block(char *dest, const unsigned char *src) noexcept {
        vst2q_u8(out(dest), digits_of(vld1q_u8(src)));
    }

    template <size_t half>
    static void encode_halves(char *dest, const unsigned char *src, size_t a, size_t b) noexcept {
        static_assert(half == 8 || half == 4);
        if constexpr (half == 8) {
            const uint8x16x2_t text = text_of(vcombine_u8(vld1_u8(src + a), vld1_u8(src + b)));
            vst1q_u8(out(dest + 2 * a), text.val[0]);
            vst1q_u8(out(dest + 2 * b), text.val[1]);
        } else {
            uint32_t x;
            uint32_t y;
            memcpy(&x, src + a, sizeof x);
            memcpy(&y, src + b, sizeof y);
            const uint8x8_t bytes = vcreate_u8(x | static_cast<uint64_t>(y) << 32);
            const uint8x16_t text = text_of(vcombine_u8(bytes, bytes)).val[0];
            vst1_u8(out(dest + 2 * a), vget_low_u8(text));
            vst1_u8(out(dest + 2 * b), vget_high_u8(text));
        }
    }

    static uint8x16_t decode_block(const char *src) noexcept {
        const uint8x16x2_t c = vld2q_u8(in(src));
        return vsliq_n_u8(nibbles_of(c.val[1]), nibbles_of(c.val[0]), 4);
    }

    static void store_block(unsigned char *dest, uint8x16_t bytes) noexcept {
        vst1q_u8(dest, bytes);
    }

    template <size_t half>
    static void decode_halves(unsigned char *dest, const char *src, size_t a, size_t b) noexcept {
        static_assert(half == 8 || half == 4);
        if constexpr (half == 8) {
            const uint8x16_t bytes = bytes_of(vld1q_u8(in(src + 2 * a)), vld1q_u8(in(src + 2 * b)));
            vst1_u8(dest + a, vget_low_u8(bytes));
            vst1_u8(dest + b, vget_high_u8(bytes));
        } else {
            const uint8x8x2_t c = vuzp_u8(vld1_u8(in(src + 2 * a)), vld1_u8(in(src + 2 * b)));
            // Bytes 0 to 3 from src + 2a, 4 to 7 from src + 2b, stored as
            // 32-bit lanes at any address: clang takes the alignment of a
            // lane store from its pointer's type, so the type says 1.
            const uint32x2_t bytes =
                vreinterpret_u32_u8(vsli_n_u8(nibbles_of(c.val[1]), nibbles_of(c.val[0]), 4));
            vst1_lane_u32(reinterpret_cast<unaligned_u32 *>(dest + a), bytes, 0);
            vst1_lane_u32(reinterpret_cast<unaligned_u32 *>(dest + b), bytes, 1);
        }
    }
};

}  // namespace

void strutil::zqconvert::neon::byte2hex(char *dest, const unsigned char *src, size_t n) noexcept {
    byte2hex_with<neon_codec>(dest, src, n);
}

void strutil::zqconvert::neon::hex2byte(unsigned char *dest, const char *src,
                                        size_t count) noexcept {
    hex2byte_with<neon_codec>(dest, src, count);
}
