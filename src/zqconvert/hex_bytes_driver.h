// The one algorithm of the vector kernels of zq_byte2hex and zq_hex2byte
// (src/zqconvert/neon/, src/zqconvert/x86/): included by each of those files
// and compiled there for its instruction set, so it lives in an unnamed
// namespace and every kernel has its own copy.
//
// An instruction set `Isa` gives, for blocks of Isa::block bytes of binary
// data (2 * Isa::block digits), with its sizes from codec_shape:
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
// - a call of a block or more: blocks from the start while they begin
//   before the last block, then the last block, which ends at the end and
//   may rewrite some bytes already done with the same values; except that
//   a decode shorter than two blocks reads both blocks before it writes;
// - a shorter call: two halves of the widest width h (block / 2, block / 4,
//   ...) with h <= n < 2h, the first at 0 and the second ending at the end
//   (they overlap unless n == 2h), so short calls stay in vector registers
//   too;
// - below smallest_*_half, the scalar kernel.
// So no kernel reads or writes a byte outside what the scalar kernel reads
// and writes, and each writes the scalar kernel's bytes.
//
// Decoding in place (dest == src) gives the scalar kernel's bytes too: a
// block at byte i reads the characters from 2i on and writes bytes i to
// i + block, past nothing an earlier block read; the last block of a long
// call (two blocks or more) reads from character 2 * (count - block) >=
// count on, past every byte written before it; the two blocks or halves of
// a shorter call read all their characters before they write.
#ifndef STRUTIL_ZQCONVERT_HEX_BYTES_DRIVER_H
#define STRUTIL_ZQCONVERT_HEX_BYTES_DRIVER_H

#include <stddef.h>
#include <stdint.h>

#include "zqconvert/hex_kernels.h"

namespace strutil::zqconvert {
namespace {

// The sizes an instruction set's primitives work in; each one's struct
// derives from this.
template <size_t block_bytes, size_t smallest_encode, size_t smallest_decode,
          size_t digit_store_alignment = 0>
struct codec_shape {
    static constexpr size_t block = block_bytes;
    static constexpr size_t smallest_encode_half = smallest_encode;
    static constexpr size_t smallest_decode_half = smallest_decode;
    static constexpr size_t digit_alignment = digit_store_alignment;
};

// zq_byte2hex for half <= n < 2 * half, half < block, without the
// terminator: two halves, at 0 and ending at n.
template <typename Isa, size_t half>
inline void byte2hex_halves(char *dest, const unsigned char *src, size_t n) noexcept {
    if constexpr (half > Isa::smallest_encode_half) {
        if (n < half) return byte2hex_halves<Isa, half / 2>(dest, src, n);
    }
    Isa::template encode_halves<half>(dest, src, 0, n - half);
}

template <typename Isa>
inline void byte2hex_with(char *dest, const unsigned char *src, size_t n) noexcept {
    constexpr size_t block = Isa::block;
    if (n < block) {
        if (n < Isa::smallest_encode_half) return scalar::byte2hex(dest, src, n);
        byte2hex_halves<Isa, block / 2>(dest, src, n);
        dest[2 * n] = '\0';
        return;
    }
    // Blocks from the start while they begin before the last block, which
    // ends at the end. The loop runs on pointers: an index costs two more
    // instructions a block on ARM.
    char *const last = dest + 2 * (n - block);
    const unsigned char *from = src;
    char *to = dest;
    if constexpr (Isa::digit_alignment != 0) {
        // With room for more than one more block: a first block at byte 0,
        // then blocks from the byte whose digits start on a store boundary
        // (where dest is even), rewriting up to block / 2 bytes' digits.
        if (n >= 2 * block) {
            const size_t i =
                ((0u - reinterpret_cast<uintptr_t>(dest)) & (Isa::digit_alignment - 1)) / 2;
            if (i != 0) Isa::encode_block(dest, src);
            from += i;
            to += 2 * i;
        }
    }
    for (; to < last; to += 2 * block, from += block) Isa::encode_block(to, from);
    Isa::encode_block(last, src + n - block);
    dest[2 * n] = '\0';
}

// zq_hex2byte for half <= count < 2 * half, half < block, without the
// terminator: as byte2hex_halves.
template <typename Isa, size_t half>
inline void hex2byte_halves(unsigned char *dest, const char *src, size_t count) noexcept {
    if constexpr (half > Isa::smallest_decode_half) {
        if (count < half) return hex2byte_halves<Isa, half / 2>(dest, src, count);
    }
    Isa::template decode_halves<half>(dest, src, 0, count - half);
}

template <typename Isa>
inline void hex2byte_with(unsigned char *dest, const char *src, size_t count) noexcept {
    constexpr size_t block = Isa::block;
    if (count < 2 * block) {
        if (count < block) {
            if (count < Isa::smallest_decode_half) return scalar::hex2byte(dest, src, count);
            hex2byte_halves<Isa, block / 2>(dest, src, count);
        } else {
            const auto first = Isa::decode_block(src);
            if (count != block) {
                const auto bytes = Isa::decode_block(src + 2 * (count - block));
                Isa::store_block(dest + count - block, bytes);
            }
            Isa::store_block(dest, first);
        }
        dest[count] = 0;
        return;
    }
    // As byte2hex_with. The last block reads from character 2 * (count -
    // block) on, which is count or more: past every byte the loop wrote.
    // Whole blocks, then a last one only where bytes are left: here that
    // costs fewer instructions than blocks that stop before the last one.
    unsigned char *to = dest;
    const char *from = src;
    for (unsigned char *const end = dest + count / block * block; to != end;
         to += block, from += 2 * block)
        Isa::store_block(to, Isa::decode_block(from));
    if (to != dest + count)
        Isa::store_block(dest + count - block, Isa::decode_block(src + 2 * (count - block)));
    dest[count] = 0;
}

}  // namespace
}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_HEX_BYTES_DRIVER_H
