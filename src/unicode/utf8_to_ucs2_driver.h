// The one algorithm of the vector kernels of the UTF-8 decoder: the window
// loop, the way back to the ASCII path, the three-byte runs, the hand-over
// to the scalar kernel and the thresholds, written once over a struct of
// per-instruction-set primitives. Included by each vector kernel's file
// (neon/utf8_to_ucs2.cpp, x86/utf8_to_ucs2_sse2.cpp,
// x86/utf8_to_ucs2_avx2.cpp) after its primitives and compiled there for
// its instruction set, so it lives in an unnamed namespace and every kernel
// has its own copy.
//
// The primitives struct I derives from decoder_shape, which names its
// block (the bytes of a window: a vector register of input), its types and
// the size of its three-byte step, and provides:
//   bytes load(p)                  the block at p
//   bytes either(a, b)             the lanes of a or b
//   bytes zeros()                  a block of zero bytes
//   bytes without(b, old)          b with the lanes set in old made zero
//   bool is_ascii(b)               no byte of b is 0x80 or above
//   void widen_ascii(q, b)         stores the ASCII block b as block units
//   window idle()                  the state before a run: nothing pending
//   bool decode_window(before, b, old, now, d)
//                                  b decoded after the window `before`, if
//                                  it needs no repair: its state in now,
//                                  the units of the characters that end in
//                                  it in d, leaving out the lanes set in
//                                  old (zeros there); false if it needs a
//                                  repair
//   void gather(d, u)              (where decoded is not units) those units
//                                  as `units`, ready to store
//   unsigned count(u)              the units u holds
//   unsigned unfinished(w)         the bytes at the end of the window w
//                                  that start a character it does not end
//                                  (in the lanes not left out)
//   void store_exact(q, u)         stores u's units at q, nothing after
//   void store_ahead(q, u)         (where it pays) stores u's units at q
//                                  and changes at most min_units units
//                                  after them; exact when count(u) == block
//   unsigned three_byte_chunk(p, r) how many of the three_units characters
//                                  at p are three-byte sequences, from the
//                                  first on: three_units, a part of it the
//                                  primitive chooses (at least min_units),
//                                  or 0; their units in r; reads three_reads
//                                  bytes
//   void store_three(q, r, n)      stores those n units exactly
//   three_byte_short(p, r)         (where it pays) the same on fewer
//                                  characters, reading three_short_reads
//                                  bytes: for calls too short for the other
//   decode_two_byte_window         (where two_byte_windows) decode_window
//                                  for Latin-like runs, false also for a
//                                  byte 0xE0 or above; taken first until a
//                                  window has a three-byte character
#ifndef STRUTIL_UNICODE_UTF8_TO_UCS2_DRIVER_H
#define STRUTIL_UNICODE_UTF8_TO_UCS2_DRIVER_H

#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"

namespace strutil::unicode {
namespace {

// Bytes of the window handed to the scalar kernel where a repair rule
// applies.
constexpr size_t repair_window = 16;

// What a primitives struct derives from: its block, its three-byte step,
// and the types of its window states; its register type is that of a
// window's bytes.
template <size_t block_bytes, size_t three_step_units, size_t three_step_reads, typename Window,
          typename Decoded, typename Units, typename ThreeRun>
struct decoder_shape {
    static constexpr size_t block = block_bytes;
    static constexpr size_t three_units = three_step_units;
    static constexpr size_t three_reads = three_step_reads;
    static constexpr bool two_byte_windows = false;
    // Inputs shorter than this go whole to the scalar kernel.
    static constexpr size_t short_bytes = block_bytes;
    using bytes = decltype(Window::bytes);
    using window = Window;
    using decoded = Decoded;
    using units = Units;
    using three_run = ThreeRun;
};

// Read from byte 32 - n: all ones in the first n lanes.
constexpr unsigned char first_lanes[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The primitives that a struct may leave out: gather where the decoded
// lanes are the units, store_ahead where only exact stores pay.
template <typename I>
[[gnu::always_inline]] inline void gather_units(const typename I::decoded &d,
                                                typename I::units &u) noexcept {
    if constexpr (requires { I::gather(d, u); })
        I::gather(d, u);
    else
        u = d;
}

template <typename I>
[[gnu::always_inline]] inline void store_held(uint16_t *q, const typename I::units &u) noexcept {
    if constexpr (requires { I::store_ahead(q, u); })
        I::store_ahead(q, u);
    else
        I::store_exact(q, u);
}

template <typename I>
[[gnu::always_inline]] inline bool decode_window(const typename I::window &before,
                                                 typename I::bytes b, typename I::window &now,
                                                 typename I::decoded &d) noexcept {
    return I::decode_window(before, b, I::zeros(), now, d);
}

// Every 16 bytes that need no repair end at least 5 characters (no more
// than two bytes in a row end none), so a window holds at least this many
// units: the most that store_ahead may change past its units, and the
// fewest that any store following it writes.
constexpr unsigned min_units = 5;

// Converts four ASCII blocks at p to units at q if all of them are ASCII,
// and tells whether it did.
template <typename I>
inline bool widen_ascii_chunk(const unsigned char *p, uint16_t *q) noexcept {
    constexpr size_t n = I::block;
    const auto b0 = I::load(p);
    const auto b1 = I::load(p + n);
    const auto b2 = I::load(p + 2 * n);
    const auto b3 = I::load(p + 3 * n);
    if (!I::is_ascii(I::either(I::either(b0, b1), I::either(b2, b3)))) return false;
    I::widen_ascii(q, b0);
    I::widen_ascii(q + n, b1);
    I::widen_ascii(q + 2 * n, b2);
    I::widen_ascii(q + 3 * n, b3);
    return true;
}

// Converts the ASCII block b at p, then four blocks at a time while they
// are ASCII and fit before end.
template <typename I>
[[gnu::always_inline]] inline void ascii_blocks(const unsigned char *&p, uint16_t *&q,
                                                typename I::bytes b,
                                                const unsigned char *end) noexcept {
    constexpr size_t block = I::block;
    I::widen_ascii(q, b);
    p += block;
    q += block;
    while (static_cast<size_t>(end - p) >= 4 * block && widen_ascii_chunk<I>(p, q)) {
        p += 4 * block;
        q += 4 * block;
    }
}

// Whether the block b at p is ASCII, by the primitive is_ascii_at(p, b)
// where a struct has one (a test that spares a move from vector to core
// registers), otherwise by is_ascii(b).
template <typename I>
[[gnu::always_inline]] inline bool block_is_ascii(const unsigned char *p,
                                                  typename I::bytes b) noexcept {
    if constexpr (requires { I::is_ascii_at(p, b); })
        return I::is_ascii_at(p, b);
    else
        return I::is_ascii(b);
}

// The three-byte step at p (a three-byte lead) if its bytes fit before the
// last start `last`, or else the short one where the struct has it and its
// bytes fit before `end`: how many characters it took (0 for none).
template <typename I>
[[gnu::always_inline]] inline unsigned three_byte_step(const unsigned char *p, uintptr_t last,
                                                       const unsigned char *end,
                                                       typename I::three_run &run) noexcept {
    if (reinterpret_cast<uintptr_t>(p) <= last) return I::three_byte_chunk(p, run);
    if constexpr (requires { I::three_byte_short(p, run); }) {
        if (static_cast<size_t>(end - p) >= I::three_short_reads)
            return I::three_byte_short(p, run);
    }
    return 0;
}

// Stores the `taken` units of run (the characters at p), then takes
// further three-byte steps while each before took all its characters.
template <typename I>
[[gnu::always_inline]] inline void three_byte_run(const unsigned char *&p, uint16_t *&q,
                                                  typename I::three_run &run, unsigned taken,
                                                  const unsigned char *end) noexcept {
    for (;;) {
        I::store_three(q, run, taken);
        p += 3 * taken;
        q += taken;
        if (taken != I::three_units || static_cast<size_t>(end - p) < I::three_reads) return;
        taken = I::three_byte_chunk(p, run);
        if (taken == 0) return;
    }
}

// decode_window, after decode_two_byte_window where I::two_byte_windows
// and two_byte still hold (until a window has a three-byte character).
template <typename I>
[[gnu::always_inline]] inline bool decode_next(bool &two_byte, const typename I::window &before,
                                               typename I::bytes b, typename I::window &now,
                                               typename I::decoded &d) noexcept {
    if constexpr (I::two_byte_windows) {
        if (two_byte && I::decode_two_byte_window(before, b, now, d)) return true;
        two_byte = false;
    }
    (void)two_byte;
    return decode_window<I>(before, b, now, d);
}

// Decodes from p while a block is left before `end`, advancing p and q;
// `end` is at most as many bytes past p as there are units of room at q,
// and every step writes at most one unit per byte it takes, so the room
// never runs out inside. Returns true when it stopped before bytes that
// need a repair, false when less than a block is left; p is where the
// decoder is idle either way, and nothing is changed at or after q.
//
// ASCII goes a block and four blocks at a time. Other text goes in windows
// of a block, one after the other, each giving the units of the characters
// that end in it, whatever window they started in. A window's units are
// held until the next step is known and then stored with store_ahead,
// whose excess (at most min_units) the next store overwrites: every store
// writes at least min_units units. The last window of a run is stored
// exactly. A window that ends a character in every lane leaves the decoder
// idle at its end: if the block after it is ASCII, the loop goes back to
// the ASCII path there. A window that ends few characters
// likely lies in a run of three-byte characters: if the next character
// starts with a three-byte lead, the three-byte step is tried from there,
// and where it takes nothing the windows go on from the window's end, as if
// it had not been tried: no byte is decoded twice.
template <typename I>
[[gnu::always_inline]] inline bool decode_blocks(const unsigned char *&p, uint16_t *&q,
                                                 const unsigned char *end) noexcept {
    constexpr size_t block = I::block;
    // At most a unit per three bytes and two more: a window of three-byte
    // characters, or nearly.
    constexpr unsigned few_units = block / 3 + 1;
    // The last start of n bytes before end, as a number; 0, which no
    // pointer is at or below, when n bytes do not fit at all.
    const uintptr_t stop = reinterpret_cast<uintptr_t>(end);
    const auto last_start = [&](size_t n) {
        return static_cast<size_t>(end - p) >= n ? stop - n : 0;
    };
    const uintptr_t last_block = last_start(block);
    const uintptr_t last_three = last_start(I::three_reads);
    const auto at_or_before = [](const unsigned char *from, uintptr_t last) {
        return reinterpret_cast<uintptr_t>(from) <= last;
    };
    // Whether a run of windows may start with a three-byte step: only the
    // first, where a short call of three-byte text has no window before it
    // to call for the step; later ones would try it in vain after every
    // short run of ASCII.
    bool three_first = true;
    while (at_or_before(p, last_block)) {
        const auto b = I::load(p);
        if (I::is_ascii(b)) {
            ascii_blocks<I>(p, q, b, end);
            continue;
        }
        typename I::three_run run;
        if (three_first && (p[0] & 0xF0) == 0xE0) {
            three_first = false;
            const unsigned taken = three_byte_step<I>(p, last_three, end, run);
            if (taken != 0) {
                three_byte_run<I>(p, q, run, taken, end);
                continue;
            }
        }
        three_first = false;
        typename I::window before = I::idle();
        typename I::window now;
        typename I::decoded next;
        typename I::units held;
        bool two_byte = I::two_byte_windows;
        if (!decode_next<I>(two_byte, before, b, now, next)) return true;
        gather_units<I>(next, held);
        for (;;) {
            p += block;
            before = now;
            const unsigned units = I::count(held);
            if (!at_or_before(p, last_block)) {
                I::store_exact(q, held);
                q += units;
                p -= I::unfinished(now);
                return false;
            }
            const auto following = I::load(p);
            if (units == block && block_is_ascii<I>(p, following)) {
                store_held<I>(q, held);
                q += units;
                ascii_blocks<I>(p, q, following, end);
                break;
            }
            if (units <= few_units) {
                const unsigned char *start = p - I::unfinished(now);
                unsigned taken = 0;
                if ((start[0] & 0xF0) == 0xE0) taken = three_byte_step<I>(start, last_three, end, run);
                if (taken != 0) {
                    store_held<I>(q, held);
                    q += units;
                    p = start;
                    three_byte_run<I>(p, q, run, taken, end);
                    break;
                }
            }
            if (!decode_next<I>(two_byte, before, following, now, next)) {
                I::store_exact(q, held);
                q += units;
                p -= I::unfinished(before);
                return true;
            }
            store_held<I>(q, held);
            q += units;
            gather_units<I>(next, held);
        }
    }
    return false;
}

// Decodes the `fresh` bytes at p (fewer than a block, as many units of room
// at q, the decoder idle at p, a block readable before p + fresh) as one
// window that ends at p + fresh, whose first lanes, already decoded, count
// as zeros that end nothing: the same units as decode_blocks would give on
// a block, p left after the last character ended there. Leaves p and q as
// they were if the bytes need a repair.
template <typename I>
inline void decode_tail(const unsigned char *&p, uint16_t *&q, unsigned fresh) noexcept {
    const auto old = I::load(first_lanes + 32 - (I::block - fresh));
    typename I::window now;
    typename I::decoded d;
    if (!I::decode_window(I::idle(), I::without(I::load(p + fresh - I::block), old), old, now, d))
        return;
    typename I::units u;
    gather_units<I>(d, u);
    I::store_exact(q, u);
    q += I::count(u);
    // The lanes left out may look like the start of a character cut at the
    // end when only the last lane is new.
    const unsigned back = I::unfinished(now);
    p += fresh - (back < fresh ? back : fresh);
}

// Decodes the srclen bytes at src into dest exactly as the scalar kernel
// does, the runs that need no repair by decode_blocks, in stretches bounded
// by the input and by the room left, so that no unit it writes can fall
// outside dest.
//
// A repair goes to the scalar kernel: it takes a window of repair_window
// bytes from the idle state. A sequence cut by the window's end comes back
// from its lead byte; one longer than the window (bytes 0xF0 to 0xFF
// skipped inside it) leaves the rest of the input to the scalar kernel, as
// do the last bytes. Decoding in pieces from the idle state yields the
// units of one call, so the result, *consumed and every unit are the scalar
// kernel's. Fewer than a block of bytes or room left at the end, where a
// block ends there inside the input, are taken as the ASCII block that
// ends there, or, from half a block on, by decode_tail; fewer are cheaper
// in the scalar kernel.
template <typename I>
[[gnu::noinline]] size_t decode_long(const unsigned char *src, size_t srclen, uint16_t *dest,
                                     size_t destcount, size_t *consumed) noexcept {
    size_t i = 0;
    size_t o = 0;
    // Where the bytes that the vector code took since the last repair
    // begin: each of them that is ASCII gave one unit, in order.
    size_t vector_from = 0;
    for (;;) {
        const size_t room = destcount - o < srclen - i ? destcount - o : srclen - i;
        if (room < I::block) break;
        const unsigned char *p = src + i;
        uint16_t *q = dest + o;
        const bool stopped = decode_blocks<I>(p, q, p + room);
        i = static_cast<size_t>(p - src);
        o = static_cast<size_t>(q - dest);
        if (!stopped) continue;
        const size_t window = srclen - i < repair_window ? srclen - i : repair_window;
        size_t taken = 0;
        const size_t written =
            scalar::utf8_to_ucs2(src + i, window, dest + o, destcount - o, &taken);
        if (taken == 0) break;
        i += taken;
        o += written;
        vector_from = i;
    }
    const size_t room = destcount - o < srclen - i ? destcount - o : srclen - i;
    if (room != 0 && room < I::block && i + room >= I::block) {
        // The block that ends where the room does: if it is ASCII and its
        // bytes before src + i were taken by the vector code, they gave the
        // units just before dest + o, and the whole block is stored again
        // over them.
        const size_t from = i + room - I::block;
        const auto b = I::load(src + from);
        if (from >= vector_from && I::is_ascii(b)) {
            I::widen_ascii(dest + o + room - I::block, b);
            i += room;
            o += room;
        } else if (room >= I::block / 4) {
            const unsigned char *p = src + i;
            uint16_t *q = dest + o;
            decode_tail<I>(p, q, static_cast<unsigned>(room));
            i = static_cast<size_t>(p - src);
            o = static_cast<size_t>(q - dest);
        }
    }
    size_t taken = 0;
    const size_t written =
        i == srclen ? 0 : scalar::utf8_to_ucs2(src + i, srclen - i, dest + o, destcount - o, &taken);
    *consumed = i + taken;
    return o + written;
}

// The kernel: inputs shorter than I::short_bytes go whole to the scalar
// kernel; every other input starts in the vector code.
template <typename I>
inline size_t decode_utf8(const unsigned char *src, size_t srclen, uint16_t *dest,
                          size_t destcount, size_t *consumed) noexcept {
    if (srclen < I::short_bytes) return scalar::utf8_to_ucs2(src, srclen, dest, destcount, consumed);
    return decode_long<I>(src, srclen, dest, destcount, consumed);
}

}  // namespace
}  // namespace strutil::unicode

#endif  // STRUTIL_UNICODE_UTF8_TO_UCS2_DRIVER_H
