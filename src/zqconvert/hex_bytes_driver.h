// The one algorithm of the vector kernels of zq_byte2hex and zq_hex2byte
// (src/zqconvert/neon/, src/zqconvert/x86/): included by each of those files
// after its primitives and compiled there for its instruction set, so it
// lives in an unnamed namespace and every kernel has its own copy.
//
// An instruction set `Isa` gives, for blocks of Isa::block bytes of binary
// data (2 * Isa::block digits):
//   encode_block(dest, src)         the 2 * block digits of the block at src
//   encode_halves<h>(dest, src, a, b)
//                                   the digits of the h bytes at src + a and
//                                   of those at src + b, read before either
//                                   is written, for h from block / 2 down to
//                                   smallest_encode_half
//   decode_block(src)               the block bytes of the 2 * block
//                                   characters at src, in a register
//   store_block(dest, bytes)        writes such a register
//   decode_halves<h>(dest, src, a, b)
//                                   the h bytes of the characters at
//                                   src + 2a and those at src + 2b, all read
//                                   before any is written, for h from
//                                   block / 2 down to smallest_decode_half
//   digit_alignment                 0, or the store width whose boundaries
//                                   the digits of a long call are aligned to
//
// The policy, for both codecs:
// - whole blocks from the start; the bytes left after them (fewer than a
//   block) by one more block that ends at the end, rewriting some bytes
//   already done with the same values;
// - a call shorter than a block by the widest halves h with h <= n < 2h,
//   the first at 0 and the second ending at the end (they overlap unless
//   n == 2h), so short calls stay in vector registers too;
// - below smallest_*_half, the scalar kernel.
// So no kernel reads or writes a byte outside what the scalar kernel reads
// and writes, and each writes the scalar kernel's bytes.
//
// Decoding in place (dest == src) gives the scalar kernel's bytes too: a
// block at byte i reads the characters from 2i on and writes bytes i to
// i + block, past nothing an earlier block read; the last block, which may
// start below bytes already written, is read before the first is written;
// halves read all their characters before they write.
#ifndef STRUTIL_ZQCONVERT_HEX_BYTES_DRIVER_H
#define STRUTIL_ZQCONVERT_HEX_BYTES_DRIVER_H

#include <stddef.h>
#include <stdint.h>

#include "zqconvert/hex_kernels.h"

namespace strutil::zqconvert {
namespace {

// zq_byte2hex for 1 <= n < 2 * half, without the terminator.
template <typename Isa, size_t half>
inline void byte2hex_short(char *dest, const unsigned char *src, size_t n) noexcept {
    if constexpr (half > Isa::smallest_encode_half) {
        if (n < half) return byte2hex_short<Isa, half / 2>(dest, src, n);
    }
    Isa::template encode_halves<half>(dest, src, 0, n - half);
}

template <typename Isa>
inline void byte2hex_with(char *dest, const unsigned char *src, size_t n) noexcept {
    constexpr size_t block = Isa::block;
    if (n < block) {
        if (n < Isa::smallest_encode_half) return scalar::byte2hex(dest, src, n);
        byte2hex_short<Isa, block / 2>(dest, src, n);
        dest[2 * n] = '\0';
        return;
    }
    size_t i = 0;
    if constexpr (Isa::digit_alignment != 0) {
        // With room for more than one more block: a first block at byte 0,
        // then blocks from the byte whose digits start on a store boundary
        // (where dest is even), rewriting up to block / 2 bytes' digits.
        if (n >= 2 * block) {
            i = ((0u - reinterpret_cast<uintptr_t>(dest)) & (Isa::digit_alignment - 1)) / 2;
            if (i != 0) Isa::encode_block(dest, src);
        }
    }
    for (; n - i >= block; i += block) Isa::encode_block(dest + 2 * i, src + i);
    if (i < n) Isa::encode_block(dest + 2 * (n - block), src + n - block);
    dest[2 * n] = '\0';
}

// zq_hex2byte for count < 2 * half bytes, count >= smallest_decode_half,
// without the terminator.
template <typename Isa, size_t half>
inline void hex2byte_short(unsigned char *dest, const char *src, size_t count) noexcept {
    if constexpr (half > Isa::smallest_decode_half) {
        if (count < half) return hex2byte_short<Isa, half / 2>(dest, src, count);
    }
    Isa::template decode_halves<half>(dest, src, 0, count - half);
}

template <typename Isa>
inline void hex2byte_with(unsigned char *dest, const char *src, size_t count) noexcept {
    constexpr size_t block = Isa::block;
    if (count < block) {
        if (count < Isa::smallest_decode_half) return scalar::hex2byte(dest, src, count);
        hex2byte_short<Isa, block / 2>(dest, src, count);
        dest[count] = 0;
        return;
    }
    const auto last = Isa::decode_block(src + 2 * (count - block));
    size_t i = 0;
    for (; count - i >= block; i += block) Isa::store_block(dest + i, Isa::decode_block(src + 2 * i));
    Isa::store_block(dest + count - block, last);
    dest[count] = 0;
}

}  // namespace
}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_HEX_BYTES_DRIVER_H
