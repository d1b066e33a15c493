// The one algorithm of the vector kernels of zqclib_UCS2toUTF8: its loop,
// its handling of short inputs, tails and cut rooms, and the proof that it
// writes what the scalar kernel writes. Included by each instruction set's
// file (src/unicode/neon/, src/unicode/x86/) and compiled there for that
// instruction set, so it lives in an unnamed namespace and every kernel has
// its own copy; the file supplies only the primitives on blocks of units.
#ifndef STRUTIL_UNICODE_UCS2_TO_UTF8_DRIVER_H
#define STRUTIL_UNICODE_UCS2_TO_UTF8_DRIVER_H

#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"

namespace strutil::unicode {
namespace {

// Units in a block, the unit of work of every primitive.
inline constexpr size_t encode_block_units = 16;

// The most bytes a block's units take, three each.
inline constexpr size_t encode_block_bytes = 3 * encode_block_units;

// A load of 16 or 32 bytes from zero_then_ones + 32 - k: k zero bytes,
// then all ones; the mask that zero_front ands a block with.
alignas(32) inline constexpr unsigned char zero_then_ones[64] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// For kernels with a 16-byte shuffle: eight one- and two-byte units, spread
// to two bytes each (the lead byte or the ASCII byte, then the
// continuation byte), are packed by the shuffle of entry `code` (bit k set
// when unit k takes two bytes): the indices of their output bytes in
// order; counts[code] is their number.
struct octet_table {
    unsigned char bytes[256 * 16];
    unsigned char counts[256];
};

constexpr octet_table make_octet_table() {
    octet_table t{};
    for (unsigned code = 0; code < 256; ++code) {
        unsigned char *e = t.bytes + code * 16;
        size_t n = 0;
        for (unsigned char k = 0; k < 8; ++k) {
            e[n++] = static_cast<unsigned char>(2 * k);
            if (code & (1u << k)) e[n++] = static_cast<unsigned char>(2 * k + 1);
        }
        t.counts[code] = static_cast<unsigned char>(n);
    }
    return t;
}

// The primitives that an instruction set gives the driver, as the members
// of a type `Isa` built once per call (it holds the vector constants):
//
//   Isa::block                     16 units in vector registers
//   Isa::max_junk                  the most junk bytes `put` leaves after
//                                  the bytes of its units
//   Isa::short_units               the shortest text the vector code
//                                  takes, and the fewest units load_short
//                                  takes; a block or more if it has none
//   Isa::tail_units                the fewest units at the end of a text
//                                  that the vector code takes; more than
//                                  a block: none, and the three primitives
//                                  of staged blocks below are not needed
//   load(p)                        the 16 units at p
//   load_short(p, n)               for short_units <= n < 16, the n units
//                                  at p in the last n lanes and zero units
//                                  before them; reads only those n units
//   zero_front(b, skip)            b with its first skip units made zero
//                                  (staged blocks)
//   ascii(b)                       whether all 16 units are below 0x80
//   put_ascii(q, b)                the 16 bytes of an ASCII block at q
//   put(q, b)                      the encodings of the 16 units at q, in
//                                  order; returns their length, and may
//                                  change up to max_junk bytes after them
//   copy16(q, s), copy8(q, s)      16 or 8 bytes from s to q (staged blocks)
template <typename Isa>
inline void copy_short(const Isa &isa, unsigned char *q, const unsigned char *s,
                       size_t n) noexcept {
    if (n >= 16) {
        for (size_t k = 0; k + 16 < n; k += 16) isa.copy16(q + k, s + k);
        isa.copy16(q + n - 16, s + n - 16);
    } else if (n >= 8) {
        isa.copy8(q, s);
        isa.copy8(q + n - 8, s + n - 8);
    } else {
        for (size_t k = 0; k < n; ++k) q[k] = s[k];
    }
}

inline size_t unit_bytes(uint32_t u) noexcept {
    return 1 + static_cast<size_t>(u >= 0x80) + static_cast<size_t>(u >= 0x800);
}

// Encodes the srclen units at src into the destsize bytes at dest exactly as
// the scalar kernel does: the same result, the same *consumed, the same
// bytes, and no byte changed at or past the result. Out of line, so that a
// short text reaches the scalar kernel without this function's set-up.
//
// A unit is written whole or not at all, and the first one that does not fit
// ends the call. Every store below keeps to that:
//
// The main loop runs in rounds. A round takes the units left or the room
// left over three, whichever is less, keeps reserve units back (a block and
// max_junk more), and runs steps while it has not passed the others: so a
// step starts with at least a block and max_junk units after it, and room
// for all of them at three bytes each. A step writes a block: all at once
// when it is ASCII, else by `put`, whose junk bytes lie within the room of
// the max_junk units that surely come after it and are overwritten by them.
// The next round starts where the last step ended, so in the end no junk is
// left.
//
// What the rounds leave (fewer than reserve units, or a room too small for
// a round) goes a block at a time: the next 16 units; fewer at the end of a
// text of 16 units or more, as the block that ends at its last unit with
// the units before them made zero; at the start of a shorter text, as a
// block from load_short. A zero unit takes one byte, so the block's own
// units take the bytes from its skip count on. An ASCII block with room
// for it is stored in place (a block ending at the last unit rewrites the
// bytes of the ASCII units before them unchanged). Any other is put in a
// staging buffer and copied: all of it when it fits, else the bytes of the
// whole units that fit, which ends the call.
//
// The thresholds are the instruction set's, as measured: a text shorter
// than short_units, and a last block of fewer than tail_units units that
// is not stored in place (any such block, where tail_units is more than a
// block), go to the scalar kernel, which then writes the rest of the call
// from the idle state, exactly as it would have.
template <typename Isa>
[[gnu::noinline]] size_t encode_long(const uint16_t *src, size_t srclen, unsigned char *dest,
                                     size_t destsize, size_t *consumed) noexcept {
    constexpr size_t block = encode_block_units;
    constexpr size_t reserve = block + Isa::max_junk;
    const uint16_t *p = src;
    const uint16_t *const src_end = src + srclen;
    unsigned char *q = dest;
    unsigned char *const dest_end = dest + destsize;
    const Isa isa;
    for (;;) {
        const size_t left = static_cast<size_t>(src_end - p);
        const size_t room = static_cast<size_t>(dest_end - q) / 3;
        const size_t fit = left < room ? left : room;
        if (fit <= reserve) break;
        const uint16_t *const end = p + (fit - reserve);
        while (p < end) {
            const typename Isa::block b = isa.load(p);
            if (isa.ascii(b)) {
                isa.put_ascii(q, b);
                q += block;
            } else {
                q += isa.put(q, b);
            }
            p += block;
        }
    }

    for (;;) {
        const size_t left = static_cast<size_t>(src_end - p);
        const size_t room = static_cast<size_t>(dest_end - q);
        if (left == 0) {
            *consumed = static_cast<size_t>(p - src);
            return static_cast<size_t>(q - dest);
        }
        // Whether a block ending at the last unit lies within the text:
        // always, for kernels that leave shorter texts to the scalar one.
        const bool whole_text_block = Isa::short_units >= block || srclen >= block;
        typename Isa::block b;
        if (left >= block) {
            b = isa.load(p);
        } else if (whole_text_block) {
            b = isa.load(src_end - block);
        } else if constexpr (Isa::short_units < block) {
            b = isa.load_short(p, left);
        } else {
            __builtin_unreachable();  // shorter texts went to the scalar kernel
        }
        const size_t take = left < block ? left : block;
        const size_t skip = block - take;
        const bool ascii = isa.ascii(b);
        if (ascii && room >= take && whole_text_block) {
            isa.put_ascii(q - skip, b);
            q += take;
            if (take == left) {
                *consumed = srclen;
                return static_cast<size_t>(q - dest);
            }
            p += take;
            continue;
        }
        if constexpr (Isa::tail_units > block) {
            break;  // no staged blocks: the scalar kernel takes the tail
        } else {
            if (take < Isa::tail_units) break;
            alignas(16) unsigned char staged[encode_block_bytes + Isa::max_junk];
            size_t bytes;
            if (ascii) {
                isa.put_ascii(staged, b);
                bytes = block - skip;
            } else {
                if (skip != 0 && whole_text_block) b = isa.zero_front(b, skip);
                bytes = isa.put(staged, b) - skip;
            }
            if (bytes <= room) {
                copy_short(isa, q, staged + skip, bytes);
                p += take;
                q += bytes;
                continue;
            }
            size_t units = 0;
            size_t fitting = 0;
            while (fitting + unit_bytes(p[units]) <= room) fitting += unit_bytes(p[units++]);
            copy_short(isa, q, staged + skip, fitting);
            *consumed = static_cast<size_t>(p - src) + units;
            return static_cast<size_t>(q - dest) + fitting;
        }
    }
    size_t rest = 0;
    const size_t tail = scalar::ucs2_to_utf8(p, static_cast<size_t>(src_end - p), q,
                                             static_cast<size_t>(dest_end - q), &rest);
    *consumed = static_cast<size_t>(p - src) + rest;
    return static_cast<size_t>(q - dest) + tail;
}

// The kernel: texts shorter than short_units by the scalar kernel, longer
// ones by encode_long.
template <typename Isa>
inline size_t encode_blocks(const uint16_t *src, size_t srclen, unsigned char *dest,
                            size_t destsize, size_t *consumed) noexcept {
    if (srclen < Isa::short_units) return scalar::ucs2_to_utf8(src, srclen, dest, destsize, consumed);
    return encode_long<Isa>(src, srclen, dest, destsize, consumed);
}

}  // namespace
}  // namespace strutil::unicode

#endif  // STRUTIL_UNICODE_UCS2_TO_UTF8_DRIVER_H
