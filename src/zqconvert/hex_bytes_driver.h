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
// - a call of a block or more: whole blocks from the start, then, where
//   bytes are left, a last block that ends at the end; but a decode of
//   fewer than two blocks ends with two halves of block / 2, one where the
//   rest begins and one ending at the end. Either may rewrite some bytes
//   already done with the same values;
// - a shorter call: two halves of the widest width h (block / 2, block / 4,
//   ...) with h <= n < 2h, the first at 0 and the second ending at the end
//   (they overlap unless n == 2h), so short calls stay in vector registers
//   too;
// - below smallest_*_half, the scalar kernel (or Isa::below_halves).
// So no kernel reads or writes a byte outside what the scalar kernel reads
// and writes, and each writes the scalar kernel's bytes.
//
// Decoding in place (dest == src) gives the scalar kernel's bytes too: a
// block at byte i reads the characters from 2i on and writes bytes i to
// i + block, past nothing an earlier block read; the last block of a call
// of two blocks or more, and the halves after the block of a shorter one,
// read past every byte written before them (hex2byte_with); the halves of
// a short call read all their characters before they write.
#ifndef STRUTIL_ZQCONVERT_HEX_BYTES_DRIVER_H
#define STRUTIL_ZQCONVERT_HEX_BYTES_DRIVER_H

#include <stddef.h>
#include <stdint.h>

#include "zqconvert/hex_kernels.h"

namespace strutil::zqconvert {
namespace {

// The sizes an instruction set's primitives work in, and where the test
// for the calls of the scalar kernel stands: first (so those calls pay one
// test, and every other call one more), or among the short calls (so a
// call of a block or more pays one test). Where the compiler keeps the
// long calls' register saves out of the scalar kernel's calls only when
// that test comes first (GCC on 32-bit ARM), first is cheaper. Each
// instruction set's struct derives from this.
template <size_t block_bytes, size_t smallest_encode, size_t smallest_decode,
          size_t digit_store_alignment = 0, bool scalar_test_first = false>
struct codec_shape {
    static constexpr size_t block = block_bytes;
    static constexpr size_t smallest_encode_half = smallest_encode;
    static constexpr size_t smallest_decode_half = smallest_decode;
    static constexpr size_t digit_alignment = digit_store_alignment;
    static constexpr bool scalar_first = scalar_test_first;

    // Whether the block loops step pointers (ARM, whose loads and stores
    // advance them for free; an index there costs two more instructions a
    // block) or an index (x86-64, whose addresses scale it for free).
    static constexpr bool pointer_loops = true;

    // Below how many bytes what is left after the blocks of a decode goes
    // to the scalar kernel rather than to a last block (calls of two blocks
    // or more) or to the last halves (shorter calls); 0: never. On x86-64 a
    // last vector step, with its constants loaded once more, cost calls with
    // a few bytes left up to 25 % against the scalar kernel's words.
    static constexpr size_t long_rest_in_scalar_below = 0;
    static constexpr size_t short_rest_in_scalar_below = 0;

    // The kernels for calls below the narrowest halves: the scalar ones,
    // unless an instruction set names narrower vector kernels of its own.
    static void below_halves(char *dest, const unsigned char *src, size_t n) noexcept {
        scalar::byte2hex(dest, src, n);
    }
    static void below_halves(unsigned char *dest, const char *src, size_t count) noexcept {
        scalar::hex2byte(dest, src, count);
    }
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
    if constexpr (Isa::scalar_first) {
        if (n < Isa::smallest_encode_half) return Isa::below_halves(dest, src, n);
    }
    if (n < block) {
        if constexpr (!Isa::scalar_first) {
            if (n < Isa::smallest_encode_half) return Isa::below_halves(dest, src, n);
        }
        byte2hex_halves<Isa, block / 2>(dest, src, n);
        dest[2 * n] = '\0';
        return;
    }
    // Whole blocks, then a last block ending at the end where bytes are
    // left.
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
    const size_t end = i + (n - i) / block * block;
    if constexpr (Isa::pointer_loops) {
        const unsigned char *from = src + i;
        for (char *to = dest + 2 * i; from != src + end; from += block, to += 2 * block)
            Isa::encode_block(to, from);
        i = end;
    } else {
        for (; i != end; i += block) Isa::encode_block(dest + 2 * i, src + i);
    }
    if (i != n) Isa::encode_block(dest + 2 * (n - block), src + n - block);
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
    constexpr size_t half = block / 2;
    if constexpr (Isa::scalar_first) {
        if (count < Isa::smallest_decode_half) return Isa::below_halves(dest, src, count);
    }
    if (count < block) {
        if constexpr (!Isa::scalar_first) {
            if (count < Isa::smallest_decode_half) return Isa::below_halves(dest, src, count);
        }
        hex2byte_halves<Isa, half>(dest, src, count);
        dest[count] = 0;
        return;
    }
    // Whole blocks, then what is left by a last block that ends at the end,
    // or in halves where the call is shorter than two blocks.
    const size_t i = count / block * block;
    if constexpr (Isa::pointer_loops) {
        const char *from = src;
        for (unsigned char *to = dest; to != dest + i; to += block, from += 2 * block)
            Isa::store_block(to, Isa::decode_block(from));
    } else {
        for (size_t k = 0; k != i; k += block)
            Isa::store_block(dest + k, Isa::decode_block(src + 2 * k));
    }
    if (i != count) {
        // The scalar kernel from byte i on reads from character 2i on.
        if (count >= 2 * block) {
            if constexpr (Isa::long_rest_in_scalar_below != 0) {
                if (count - i < Isa::long_rest_in_scalar_below)
                    return scalar::hex2byte(dest + i, src + 2 * i, count - i);
            }
            // The last block reads from character 2 * (count - block) >=
            // count on: past every byte the blocks wrote.
            Isa::store_block(dest + count - block, Isa::decode_block(src + 2 * (count - block)));
        } else {
            if constexpr (Isa::short_rest_in_scalar_below != 0) {
                if (count - i < Isa::short_rest_in_scalar_below)
                    return scalar::hex2byte(dest + i, src + 2 * i, count - i);
            }
            // Two halves, one where the rest begins (or at the second's
            // place, if that is further on) and one ending at the end. They
            // read from character 2i or 2 * (count - half) >= count on:
            // past every byte the blocks wrote.
            const size_t last = count - half;
            Isa::template decode_halves<half>(dest, src, i < last ? i : last, last);
        }
    }
    dest[count] = 0;
}

}  // namespace
}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_HEX_BYTES_DRIVER_H
