// The SSE2 kernel of zqclib_UTF8toUCS2: every x86-64 CPU, and the kernel an
// x86-64 build runs unless the run-time choice takes the AVX2 one.
//
// Text that needs none of the repair rules (ASCII, and two- and three-byte
// sequences of 10xxxxxx continuation bytes, no byte 0xF0 to 0xFF) is
// decoded in vector code: ASCII 16 and 64 bytes at a time, runs of
// three-byte characters five at a time, any mix in consecutive 16-byte
// windows, where each lane holds the unit of the character that ends there
// and exactly the units of the kept lanes are stored, in order. A window that needs a repair, and the last bytes of the
// input, go to the scalar kernel from the start of the last character the
// vector code did not finish, where the decoder is idle: decoding in pieces
// gives the units of one call.
#include <emmintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"
#include "unicode/utf8_to_ucs2_vector.h"

namespace {

namespace scalar = strutil::unicode::scalar;

constexpr size_t block_bytes = 16;

// Inputs up to this size go to the scalar kernel: the vector set-up costs
// more than it saves on them.
constexpr size_t short_input = 64;

// Bytes of the window handed to the scalar kernel at a block that needs a
// repair.
constexpr size_t repair_window = 16;

inline __m128i load(const unsigned char *p) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

inline void store(uint16_t *q, __m128i v) noexcept {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(q), v);
}

inline __m128i bytes_of(unsigned char k) noexcept { return _mm_set1_epi8(static_cast<char>(k)); }

// All ones in the lanes of v at or above k (unsigned).
inline __m128i at_least(__m128i v, unsigned char k) noexcept {
    return _mm_cmpeq_epi8(_mm_max_epu8(v, bytes_of(k)), v);
}

inline unsigned lane_mask(__m128i v) noexcept {
    return static_cast<unsigned>(_mm_movemask_epi8(v));
}

// Stores the 16 ASCII bytes of b as units at q.
inline void widen_ascii(uint16_t *q, __m128i b) noexcept {
    const __m128i zero = _mm_setzero_si128();
    store(q, _mm_unpacklo_epi8(b, zero));
    store(q + 8, _mm_unpackhi_epi8(b, zero));
}

// Widens 64 ASCII bytes at p into q if they are all ASCII, and tells
// whether it did.
inline bool widen_ascii_chunk(const unsigned char *p, uint16_t *q) noexcept {
    const __m128i b0 = load(p);
    const __m128i b1 = load(p + 16);
    const __m128i b2 = load(p + 32);
    const __m128i b3 = load(p + 48);
    if (lane_mask(_mm_or_si128(_mm_or_si128(b0, b1), _mm_or_si128(b2, b3))) != 0) return false;
    widen_ascii(q, b0);
    widen_ascii(q + 16, b1);
    widen_ascii(q + 32, b2);
    widen_ascii(q + 48, b3);
    return true;
}

// Decodes the five three-byte characters in the 15 bytes at p into q if
// they are such, and tells whether it did. Reads 16 bytes. Each character's
// unit is computed in the lane of its last byte, as in a window that starts
// idle, and the five lanes are taken out one by one.
inline bool decode_three_byte_group(const unsigned char *p, uint16_t *q) noexcept {
    const __m128i b = load(p);
    const __m128i shape = _mm_setr_epi8(-16, -64, -64, -16, -64, -64, -16, -64, -64, -16, -64,
                                        -64, -16, -64, -64, 0);
    const __m128i three = _mm_setr_epi8(-32, -128, -128, -32, -128, -128, -32, -128, -128, -32,
                                        -128, -128, -32, -128, -128, 0);
    if (lane_mask(_mm_cmpeq_epi8(_mm_and_si128(b, shape), three)) != 0xFFFFu) return false;
    const __m128i prev1 = _mm_slli_si128(b, 1);
    const __m128i prev2 = _mm_slli_si128(b, 2);
    const __m128i low = _mm_or_si128(_mm_and_si128(b, bytes_of(0x3F)),
                                     _mm_and_si128(_mm_slli_epi16(prev1, 6), bytes_of(0xC0)));
    const __m128i high = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(prev2, 4), bytes_of(0xF0)),
                                      _mm_and_si128(_mm_srli_epi16(prev1, 2), bytes_of(0x0F)));
    const __m128i first = _mm_unpacklo_epi8(low, high);
    const __m128i second = _mm_unpackhi_epi8(low, high);
    q[0] = static_cast<uint16_t>(_mm_extract_epi16(first, 2));
    q[1] = static_cast<uint16_t>(_mm_extract_epi16(first, 5));
    q[2] = static_cast<uint16_t>(_mm_extract_epi16(second, 0));
    q[3] = static_cast<uint16_t>(_mm_extract_epi16(second, 3));
    q[4] = static_cast<uint16_t>(_mm_extract_epi16(second, 6));
    return true;
}

// A run of multi-byte text is decoded in windows of 16 bytes, one after the
// other; each window gives the units of the characters that end in it,
// whatever window they start in. The window before is the one just decoded,
// or zeros at the start of a run (which starts idle).
struct Window {
    __m128i bytes;
    __m128i dropped;  // all ones in the lanes that end no character
};

// Decodes the window b that follows `before` if it needs no repair rule:
// stores the units of the characters that end in it at q, sets `units` to
// their number (at most 16) and returns true; writes nothing and returns
// false for a window that needs a repair.
//
// Lane p is dropped when byte p ends no character: a lead byte, or the first
// continuation byte of a three-byte sequence. A continuation byte is wanted
// exactly after a dropped lane, so the window needs no repair when the
// continuation bytes are exactly the wanted ones and no byte is 0xF0 or above
// (a space where a continuation byte is wanted, a stray continuation byte and
// an interrupted sequence all break that equality). Each kept lane holds the
// unit of the character that ends there.
inline bool decode_window(const Window &before, __m128i b, uint16_t *q, Window &now,
                          unsigned &units) noexcept {
    const __m128i prev1 = _mm_or_si128(_mm_slli_si128(b, 1), _mm_srli_si128(before.bytes, 15));
    const __m128i prev2 = _mm_or_si128(_mm_slli_si128(b, 2), _mm_srli_si128(before.bytes, 14));
    // 0x80 to 0xBF are the signed bytes below -64.
    const __m128i cont = _mm_cmplt_epi8(b, _mm_set1_epi8(-64));
    const __m128i drop = _mm_or_si128(at_least(b, 0xC0), at_least(prev1, 0xE0));
    const __m128i wanted =
        _mm_or_si128(_mm_slli_si128(drop, 1), _mm_srli_si128(before.dropped, 15));
    const __m128i bad = _mm_or_si128(_mm_xor_si128(wanted, cont), at_least(b, 0xF0));
    if (lane_mask(bad) != 0) return false;

    // Low byte: the payload of the last byte under the low two bits of the
    // byte before (an ASCII byte as it is). High byte: bits 2 to 5 of the
    // byte before and, in a three-byte sequence, the lead's payload above
    // them. The 16-bit shifts carry bits across bytes; the masks drop them.
    const __m128i low_cont =
        _mm_or_si128(_mm_and_si128(b, bytes_of(0x3F)),
                     _mm_and_si128(_mm_slli_epi16(prev1, 6), bytes_of(0xC0)));
    const __m128i low = _mm_or_si128(_mm_and_si128(cont, low_cont), _mm_andnot_si128(cont, b));
    const __m128i lead3_two_back = at_least(prev2, 0xE0);
    const __m128i high_cont = _mm_or_si128(
        _mm_and_si128(lead3_two_back, _mm_and_si128(_mm_slli_epi16(prev2, 4), bytes_of(0xF0))),
        _mm_and_si128(_mm_srli_epi16(prev1, 2), bytes_of(0x0F)));
    const __m128i high = _mm_and_si128(cont, high_cont);
    const __m128i first = _mm_unpacklo_epi8(low, high);
    const __m128i second = _mm_unpackhi_epi8(low, high);

    const unsigned dropped = lane_mask(drop);
    if (dropped == 0) {
        store(q, first);
        store(q + 8, second);
        units = 16;
    } else {
        // Exactly the kept units are written, one at a time: no unit past
        // the ones the call returns is ever touched.
        alignas(16) uint16_t lanes[16];
        _mm_store_si128(reinterpret_cast<__m128i *>(lanes), first);
        _mm_store_si128(reinterpret_cast<__m128i *>(lanes + 8), second);
        unsigned kept = ~dropped & 0xFFFFu;
        unsigned n = 0;
        while (kept != 0) {
            q[n++] = lanes[__builtin_ctz(kept)];
            kept &= kept - 1;
        }
        units = n;
    }
    now.bytes = b;
    now.dropped = drop;
    return true;
}

// The bytes at the end of a decoded window that start a character it does
// not end: a lead byte in the last lane, or a three-byte lead and its first
// continuation byte in the last two.
inline unsigned unfinished_bytes(const Window &w) noexcept {
    const unsigned dropped = lane_mask(w.dropped);
    if ((dropped & 0x8000u) == 0) return 0;
    return ((dropped >> 14) & 1) + 1;
}

// Decodes from p while 16 bytes before `end` are left, advancing p and q;
// `end` is at most as many bytes past p as there are units of room at q,
// and the vector code writes at most one unit per byte it takes, so the
// room never runs out inside the loop. Returns true when it stopped before
// bytes that need a repair, false when fewer than 16 bytes are left; p is
// where the decoder is idle either way.
inline bool decode_blocks(const unsigned char *&p, uint16_t *&q,
                          const unsigned char *end) noexcept {
    const Window idle = {_mm_setzero_si128(), _mm_setzero_si128()};
    while (static_cast<size_t>(end - p) >= block_bytes) {
        __m128i b = load(p);
        if (lane_mask(b) == 0) {
            widen_ascii(q, b);
            p += block_bytes;
            q += block_bytes;
            while (static_cast<size_t>(end - p) >= 64 && widen_ascii_chunk(p, q)) {
                p += 64;
                q += 64;
            }
            continue;
        }
        // Windows of multi-byte text, until one ends a character in every
        // lane (the blocks after it may be ASCII). Every way out steps back
        // to the start of a character the last window did not end, where
        // the decoder is idle.
        Window before = idle;
        for (;;) {
            Window now;
            unsigned units = 0;
            if (!decode_window(before, b, q, now, units)) {
                p -= unfinished_bytes(before);
                return true;
            }
            p += block_bytes;
            q += units;
            before = now;
            if (static_cast<size_t>(end - p) < block_bytes) {
                p -= unfinished_bytes(now);
                return false;
            }
            if (units == block_bytes) break;
            // A window that ends few characters is likely in a run of
            // three-byte characters: taken five at a time from its next
            // character on, where the decoder is idle.
            if (units <= 6) {
                const unsigned back = unfinished_bytes(now);
                if ((p[-static_cast<ptrdiff_t>(back)] & 0xF0) == 0xE0) {
                    p -= back;
                    while (static_cast<size_t>(end - p) >= block_bytes &&
                           decode_three_byte_group(p, q)) {
                        p += 15;
                        q += 5;
                    }
                    if (static_cast<size_t>(end - p) < block_bytes) return false;
                    before = idle;
                }
            }
            b = load(p);
        }
    }
    return false;
}

// The kernel on inputs longer than short_input.
[[gnu::noinline]] size_t decode_long(const unsigned char *src, size_t srclen, uint16_t *dest,
                                     size_t destcount, size_t *consumed) noexcept {
    return strutil::unicode::decode_with_scalar_repairs<block_bytes, repair_window, decode_blocks>(
        src, srclen, dest, destcount, consumed);
}

}  // namespace

size_t strutil::unicode::sse2::utf8_to_ucs2(const unsigned char *src, size_t srclen,
                                          uint16_t *dest, size_t destcount,
                                          size_t *consumed) noexcept {
    if (srclen <= short_input) return scalar::utf8_to_ucs2(src, srclen, dest, destcount, consumed);
    return decode_long(src, srclen, dest, destcount, consumed);
}
