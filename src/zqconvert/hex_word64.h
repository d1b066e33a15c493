// The byte codecs' path on 64-bit words: every 64-bit host and AArch64
// (hex_bytes_scalar.cpp takes it when the build's word is 64 bits). The
// word codecs are templates on the word type; the tests run them on 32-bit
// words too.
#ifndef STRUTIL_ZQCONVERT_HEX_WORD64_H
#define STRUTIL_ZQCONVERT_HEX_WORD64_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace strutil::zqconvert {

// W is uint32_t or uint64_t; byte k of a word is memory byte k (little
// endian, as on both targets). Each byte of a word is a lane, and the lane
// arithmetic below never carries from one lane into the next.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the word codecs assume little-endian words");

// v in every byte of a W.
template <typename W>
constexpr W byte_lanes(unsigned int v) noexcept {
    return static_cast<W>(static_cast<W>(~static_cast<W>(0) / 0xFFu) * v);
}

// v in every 16-bit half-lane pair of a W.
template <typename W>
constexpr W pair_lanes(unsigned int v) noexcept {
    return static_cast<W>(static_cast<W>(~static_cast<W>(0) / 0xFFFFu) * v);
}

// The 2 * sizeof(W) / 2 digits of the sizeof(W) / 2 bytes at src, in text
// order: byte 2k of the result is the digit of the high four bits of src[k],
// byte 2k + 1 that of its low four bits. The same as nibble2hex on each.
template <typename W>
inline W encode_word(const unsigned char *src) noexcept {
    static_assert(sizeof(W) == 4 || sizeof(W) == 8);
    W y;
    if constexpr (sizeof(W) == 8) {
        uint32_t x;
        memcpy(&x, src, sizeof x);
        y = x;
        y = (y | (y << 16)) & 0x0000FFFF0000FFFFu;
    } else {
        uint16_t x;
        memcpy(&x, src, sizeof x);
        y = x;
    }
    // src[k] in the low byte of 16-bit lane k.
    y = (y | (y << 8)) & pair_lanes<W>(0x00FF);
    // High four bits to the lane's first byte, low four bits to its second.
    const W nibbles = ((y >> 4) | (y << 8)) & byte_lanes<W>(0x0F);
    // nibble2hex in every byte: 48 added, and 7 more from 10 up. Adding 6
    // carries exactly the nibbles 10 to 15 into bit 4.
    const W ten_up = (nibbles + byte_lanes<W>(0x06)) & byte_lanes<W>(0x10);
    return static_cast<W>(nibbles + byte_lanes<W>('0') + (ten_up >> 1) - (ten_up >> 4));
}

// The sizeof(W) / 2 bytes that the sizeof(W) characters at src stand for,
// in the low half of the result: byte k is hex2nibble(src[2k]) << 4 |
// hex2nibble(src[2k + 1]). The high half is 0.
template <typename W>
inline W decode_word(const char *src) noexcept {
    static_assert(sizeof(W) == 4 || sizeof(W) == 8);
    W c;
    memcpy(&c, src, sizeof c);
    // The range tests on the low seven bits of each byte: t + (0x80 - lo)
    // has bit 7 set when t >= lo, and t + (0x7F - hi) when t > hi; neither
    // sum passes 0xFF. A byte with bit 7 set is no digit at all.
    const W high = c & byte_lanes<W>(0x80);
    const W t = c & byte_lanes<W>(0x7F);
    const W digit = (t + byte_lanes<W>(0x80 - '0')) & ~(t + byte_lanes<W>(0x7F - '9'));
    // Setting bit 5 maps 'A'..'F' onto 'a'..'f' and nothing else into it.
    const W folded = t | byte_lanes<W>(0x20);
    const W letter =
        (folded + byte_lanes<W>(0x80 - 'a')) & ~(folded + byte_lanes<W>(0x7F - 'f'));
    const W is_hex = (digit | letter) & ~high & byte_lanes<W>(0x80);
    // The low four bits are the value of a digit and the value less 9 of a
    // letter; every other character gives 0.
    W v = static_cast<W>((t & byte_lanes<W>(0x0F)) +
                         ((letter & byte_lanes<W>(0x80)) >> 7) * 9u);
    v &= static_cast<W>((is_hex >> 7) * 0xFFu);
    // Each 16-bit lane holds a pair: the first value to the high four bits.
    W b = ((v << 4) | (v >> 8)) & pair_lanes<W>(0x00FF);
    // The low bytes of the lanes side by side.
    b |= b >> 8;
    if constexpr (sizeof(W) == 8) {
        b &= 0x0000FFFF0000FFFFu;
        b |= b >> 16;
        return b & 0xFFFFFFFFu;
    } else {
        return b & 0xFFFFu;
    }
}

namespace word64 {

// zq_byte2hex from byte i on, a word of digits a step, while a word's
// worth of bytes is left; returns the index of the first byte left.
inline size_t byte2hex_words(char *dest, const unsigned char *src, size_t i, size_t n) noexcept {
    constexpr size_t step = sizeof(uint64_t) / 2;
    for (; n - i >= step; i += step) {
        const uint64_t digits = encode_word<uint64_t>(src + i);
        memcpy(dest + 2 * i, &digits, sizeof digits);
    }
    return i;
}

// zq_hex2byte from byte i on, a word of digits a step, while a word of
// digits is left; returns the index of the first byte left.
inline size_t hex2byte_words(unsigned char *dest, const char *src, size_t i,
                             size_t count) noexcept {
    constexpr size_t step = sizeof(uint64_t) / 2;
    for (; count - i >= step; i += step) {
        const uint64_t bytes = decode_word<uint64_t>(src + 2 * i);
        memcpy(dest + i, &bytes, step);
    }
    return i;
}

}  // namespace word64

}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_HEX_WORD64_H
