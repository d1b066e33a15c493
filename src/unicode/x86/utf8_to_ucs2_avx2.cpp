// The AVX2 kernel of zqclib_UTF8toUCS2: x86-64 CPUs that report AVX2 (with
// BMI1, BMI2 and LZCNT), chosen at run time; built unless STRUTIL_AVX2 is
// off.
//
// Text that needs none of the repair rules (ASCII, and two- and three-byte
// sequences of 10xxxxxx continuation bytes, no byte 0xF0 to 0xFF) is
// decoded in vector code: ASCII 32 and 128 bytes at a time, runs of
// three-byte characters 16 characters at a time, and any mix in consecutive
// 16-byte windows, where each lane holds the unit of the character that ends
// there and the kept lanes are gathered to the front by byte shuffles; only
// the units of the characters ending in the window are stored. A window
// that needs a repair, and the last bytes of the input, go to the scalar
// kernel from the start of the last character the vector code did not
// finish, where the decoder is idle: decoding in pieces gives the units of
// one call.
#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"

namespace {

namespace scalar = strutil::unicode::scalar;

constexpr size_t block_bytes = 16;

// Inputs up to this size go to the scalar kernel: the vector set-up costs
// more than it saves on them.
constexpr size_t short_input = 64;

// Bytes of the window handed to the scalar kernel at a block that needs a
// repair.
constexpr size_t repair_window = 16;

// For each set of kept lanes among eight 16-bit lanes (bit k for lane k):
// the byte shuffle that moves the kept units to the front in order, and
// their number.
struct GatherTable {
    alignas(16) uint8_t shuffle[256][16];
    uint8_t count[256];
};

constexpr GatherTable make_gather_table() {
    GatherTable t{};
    for (unsigned m = 0; m < 256; ++m) {
        unsigned n = 0;
        for (unsigned k = 0; k < 8; ++k) {
            if ((m >> k & 1) == 0) continue;
            t.shuffle[m][2 * n] = static_cast<uint8_t>(2 * k);
            t.shuffle[m][2 * n + 1] = static_cast<uint8_t>(2 * k + 1);
            ++n;
        }
        for (unsigned k = 2 * n; k < 16; ++k) t.shuffle[m][k] = 0x80;
        t.count[m] = static_cast<uint8_t>(n);
    }
    return t;
}

constexpr GatherTable gather = make_gather_table();

inline __m128i load(const unsigned char *p) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

inline __m256i load32(const unsigned char *p) noexcept {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

inline void store(uint16_t *q, __m128i v) noexcept {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(q), v);
}

inline void store32(uint16_t *q, __m256i v) noexcept {
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(q), v);
}

inline __m128i bytes_of(unsigned char k) noexcept { return _mm_set1_epi8(static_cast<char>(k)); }

// All ones in the lanes of v at or above k (unsigned).
inline __m128i at_least(__m128i v, unsigned char k) noexcept {
    return _mm_cmpeq_epi8(_mm_max_epu8(v, bytes_of(k)), v);
}

inline unsigned lane_mask(__m128i v) noexcept {
    return static_cast<unsigned>(_mm_movemask_epi8(v));
}

// Stores the 32 ASCII bytes of b as units at q.
inline void widen_ascii(uint16_t *q, __m256i b) noexcept {
    store32(q, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(b)));
    store32(q + 16, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(b, 1)));
}

// Widens 128 ASCII bytes at p into q if they are all ASCII, and tells
// whether it did.
inline bool widen_ascii_chunk(const unsigned char *p, uint16_t *q) noexcept {
    const __m256i b0 = load32(p);
    const __m256i b1 = load32(p + 32);
    const __m256i b2 = load32(p + 64);
    const __m256i b3 = load32(p + 96);
    const __m256i any = _mm256_or_si256(_mm256_or_si256(b0, b1), _mm256_or_si256(b2, b3));
    if (_mm256_movemask_epi8(any) != 0) return false;
    widen_ascii(q, b0);
    widen_ascii(q + 32, b1);
    widen_ascii(q + 64, b2);
    widen_ascii(q + 96, b3);
    return true;
}

// Decodes 16 three-byte characters at p into q if all 48 bytes are such,
// and tells whether it did. Reads 52 bytes: four 16-byte loads, 12 bytes
// apart, of which each uses the first 12.
inline bool decode_three_byte_chunk(const unsigned char *p, uint16_t *q) noexcept {
    // Each 32-bit lane: lead, first and second continuation byte, zero.
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i first = _mm256_shuffle_epi8(
        _mm256_inserti128_si256(_mm256_castsi128_si256(load(p)), load(p + 12), 1), spread);
    const __m256i second = _mm256_shuffle_epi8(
        _mm256_inserti128_si256(_mm256_castsi128_si256(load(p + 24)), load(p + 36), 1), spread);
    const __m256i shape = _mm256_set1_epi32(0x00C0C0F0);
    const __m256i three = _mm256_set1_epi32(0x008080E0);
    const __m256i ok = _mm256_and_si256(
        _mm256_cmpeq_epi32(_mm256_and_si256(first, shape), three),
        _mm256_cmpeq_epi32(_mm256_and_si256(second, shape), three));
    if (_mm256_movemask_epi8(ok) != -1) return false;
    // The lead's payload shifted to the unit's top four bits (its 1110 falls
    // above bit 15 and is cut by the mask), then both continuation payloads.
    const auto units = [](__m256i w) {
        return _mm256_or_si256(
            _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi32(w, 12), _mm256_set1_epi32(0xF000)),
                            _mm256_and_si256(_mm256_srli_epi32(w, 2), _mm256_set1_epi32(0x0FC0))),
            _mm256_and_si256(_mm256_srli_epi32(w, 16), _mm256_set1_epi32(0x003F)));
    };
    // packus keeps 128-bit lanes apart: characters 0-3, 8-11 | 4-7, 12-15.
    const __m256i packed = _mm256_packus_epi32(units(first), units(second));
    store32(q, _mm256_permute4x64_epi64(packed, 0xD8));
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
    const __m128i prev1 = _mm_alignr_epi8(b, before.bytes, 15);
    const __m128i prev2 = _mm_alignr_epi8(b, before.bytes, 14);
    // 0x80 to 0xBF are the signed bytes below -64.
    const __m128i cont = _mm_cmplt_epi8(b, _mm_set1_epi8(-64));
    const __m128i drop = _mm_or_si128(at_least(b, 0xC0), at_least(prev1, 0xE0));
    const __m128i wanted = _mm_alignr_epi8(drop, before.dropped, 15);
    const __m128i bad = _mm_or_si128(_mm_xor_si128(wanted, cont), at_least(b, 0xF0));
    if (!_mm_testz_si128(bad, bad)) return false;

    // Low byte: the payload of the last byte under the low two bits of the
    // byte before (an ASCII byte as it is). High byte: bits 2 to 5 of the
    // byte before and, in a three-byte sequence, the lead's payload above
    // them. The 16-bit shifts carry bits across bytes; the masks drop them.
    const __m128i low_cont =
        _mm_or_si128(_mm_and_si128(b, bytes_of(0x3F)),
                     _mm_and_si128(_mm_slli_epi16(prev1, 6), bytes_of(0xC0)));
    const __m128i low = _mm_blendv_epi8(b, low_cont, cont);
    const __m128i lead3_two_back = at_least(prev2, 0xE0);
    const __m128i high_cont = _mm_or_si128(
        _mm_and_si128(lead3_two_back, _mm_and_si128(_mm_slli_epi16(prev2, 4), bytes_of(0xF0))),
        _mm_and_si128(_mm_srli_epi16(prev1, 2), bytes_of(0x0F)));
    const __m128i high = _mm_and_si128(cont, high_cont);
    const __m128i first = _mm_unpacklo_epi8(low, high);
    const __m128i second = _mm_unpackhi_epi8(low, high);

    // Each half's kept units gathered to its front and staged one after
    // the other; exactly the n staged units are then stored: no unit past
    // the ones the call returns is ever touched.
    const unsigned kept = ~lane_mask(drop) & 0xFFFFu;
    const unsigned kept_first = kept & 0xFF;
    const unsigned kept_second = kept >> 8;
    const unsigned n_first = gather.count[kept_first];
    const unsigned n = n_first + gather.count[kept_second];
    const __m128i gathered_first = _mm_shuffle_epi8(
        first, _mm_load_si128(reinterpret_cast<const __m128i *>(gather.shuffle[kept_first])));
    const __m128i gathered_second = _mm_shuffle_epi8(
        second, _mm_load_si128(reinterpret_cast<const __m128i *>(gather.shuffle[kept_second])));
    alignas(16) uint16_t staged[24];
    store(staged, gathered_first);
    store(staged + n_first, gathered_second);
    // Four stores of four units, at 0, 4, 8 and 12 or, past n - 4, at
    // n - 4: their union is exactly [0, n) for every n from 4 to 16, with
    // no branch on n. Any 16 bytes end at least 5 characters; the loop for
    // fewer is there for the compiler's sake.
    if (n >= 4) {
        for (unsigned k = 0; k < 16; k += 4) {
            const unsigned at = k + 4 <= n ? k : n - 4;
            _mm_storel_epi64(reinterpret_cast<__m128i *>(q + at),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i *>(staged + at)));
        }
    } else {
        for (unsigned k = 0; k < n; ++k) q[k] = staged[k];
    }
    units = n;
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
    const auto left = [&] { return static_cast<size_t>(end - p); };
    while (left() >= block_bytes) {
        if (left() >= 32) {
            const __m256i wide = load32(p);
            if (_mm256_movemask_epi8(wide) == 0) {
                widen_ascii(q, wide);
                p += 32;
                q += 32;
                while (left() >= 128 && widen_ascii_chunk(p, q)) {
                    p += 128;
                    q += 128;
                }
                continue;
            }
        }
        __m128i b = load(p);
        // Windows of multi-byte text, until one ends a character in every
        // lane (the blocks after it may be ASCII), with runs of three-byte
        // characters taken whole where a window ends few characters. Every
        // way out steps back to the start of a character the last window
        // did not end, where the decoder is idle.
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
            if (left() < block_bytes) {
                p -= unfinished_bytes(now);
                return false;
            }
            // Back to the ASCII blocks only where the next 32 bytes are
            // ASCII, and to runs of three-byte characters only where the
            // next three characters are such: tested without a branch each,
            // as text of every kind meets both now and then.
            const bool wide_ahead = left() >= 32;
            const bool ascii_ahead =
                units == block_bytes && wide_ahead && _mm256_movemask_epi8(load32(p)) == 0;
            if (ascii_ahead) break;
            const unsigned back = unfinished_bytes(now);
            const unsigned char *next = p - back;
            const bool three_ahead = (units <= 6) & ((next[0] & 0xF0) == 0xE0) &
                                     ((next[3] & 0xF0) == 0xE0) & ((next[6] & 0xF0) == 0xE0);
            if (three_ahead) {
                p -= back;
                while (left() >= 52 && decode_three_byte_chunk(p, q)) {
                    p += 48;
                    q += 16;
                }
                if (left() < block_bytes) return false;
                before = idle;
            }
            b = load(p);
        }
    }
    return false;
}

// The kernel on inputs longer than short_input.
[[gnu::noinline]] size_t decode_long(const unsigned char *src, size_t srclen, uint16_t *dest,
                                     size_t destcount, size_t *consumed) noexcept {
    size_t i = 0;
    size_t o = 0;
    for (;;) {
        const size_t room = destcount - o < srclen - i ? destcount - o : srclen - i;
        if (room < block_bytes) break;
        const unsigned char *p = src + i;
        uint16_t *q = dest + o;
        const bool stopped = decode_blocks(p, q, p + room);
        i = static_cast<size_t>(p - src);
        o = static_cast<size_t>(q - dest);
        if (!stopped) continue;
        // The 16 bytes at i need a repair: the scalar kernel takes a window
        // of them, from the idle state. A sequence cut by the window's end
        // comes back from its lead byte; one longer than the window (bytes
        // 0xF0 to 0xFF skipped inside it) leaves the rest of the input to
        // the scalar kernel.
        const size_t window = srclen - i < repair_window ? srclen - i : repair_window;
        size_t taken = 0;
        const size_t written =
            scalar::utf8_to_ucs2(src + i, window, dest + o, destcount - o, &taken);
        if (taken == 0) break;
        i += taken;
        o += written;
    }
    size_t taken = 0;
    const size_t written =
        scalar::utf8_to_ucs2(src + i, srclen - i, dest + o, destcount - o, &taken);
    *consumed = i + taken;
    return o + written;
}

}  // namespace

size_t strutil::unicode::avx2::utf8_to_ucs2(const unsigned char *src, size_t srclen,
                                          uint16_t *dest, size_t destcount,
                                          size_t *consumed) noexcept {
    if (srclen <= short_input) return scalar::utf8_to_ucs2(src, srclen, dest, destcount, consumed);
    return decode_long(src, srclen, dest, destcount, consumed);
}
