// The AVX2 kernel of zqclib_UTF8toUCS2: the primitives of the decoder's
// driver (utf8_to_ucs2_driver.h) for AVX2. Runs on x86-64 CPUs that report
// AVX2 (with BMI1, BMI2 and LZCNT), chosen at run time; built unless
// STRUTIL_AVX2 is off.
//
// A window of 32 bytes is decoded with each lane holding the unit of the
// character that ends there; the kept lanes are gathered to the front by
// byte shuffles and only the units of the characters ending in the window
// are stored. Runs of three-byte characters go 16 characters at a time.
#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"
#include "unicode/utf8_to_ucs2_driver.h"

namespace {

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

// Stores the 32 ASCII bytes of b as units at q.
inline void widen_ascii(uint16_t *q, __m256i b) noexcept {
    store32(q, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(b)));
    store32(q + 16, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(b, 1)));
}

// The units of 16 three-byte characters, in order.
struct ThreeRun {
    __m256i units;
};

// Whether the 48 bytes at p are 16 three-byte characters (16 or 0), and
// their units, in order. Reads 52 bytes: four 16-byte loads, 12 bytes
// apart, of which each uses the first 12.
inline unsigned three_byte_chunk(const unsigned char *p, ThreeRun &r) noexcept {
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
    if (_mm256_movemask_epi8(ok) != -1) return 0;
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
    r.units = _mm256_permute4x64_epi64(packed, 0xD8);
    return 16;
}

// A run of multi-byte text is decoded in windows of 32 bytes, one after the
// other; each window gives the units of the characters that end in it,
// whatever window they start in. The window before is the one just decoded,
// or zeros at the start of a run (which starts idle).
struct Window {
    __m256i bytes;
    __m256i dropped;  // all ones in the lanes that end no character
};

// The units of a decoded window: each quarter's kept units gathered to the
// front of its half of first (quarters 0 and 2) or second (1 and 3), and
// the running counts after quarters 0, 1, 2 and 3.
struct WindowUnits {
    __m256i first, second;
    unsigned n0, n01, n012, n;
};

inline __m256i bytes32_of(unsigned char k) noexcept {
    return _mm256_set1_epi8(static_cast<char>(k));
}

// All ones in the lanes of v at or above k (unsigned).
inline __m256i at_least32(__m256i v, unsigned char k) noexcept {
    return _mm256_cmpeq_epi8(_mm256_max_epu8(v, bytes32_of(k)), v);
}

// The lanes of (before, now) shifted up by `by` bytes: lane p holds the
// byte `by` lanes before lane p of now, reaching into before.
template <int by>
inline __m256i lanes_before(__m256i before, __m256i now) noexcept {
    return _mm256_alignr_epi8(now, _mm256_permute2x128_si256(before, now, 0x21), 16 - by);
}

// The gather shuffle for the kept lanes `kept` (one bit per 16-bit lane) of
// a 128-bit lane.
inline __m128i gather_shuffle(unsigned kept) noexcept {
    return _mm_load_si128(reinterpret_cast<const __m128i *>(gather.shuffle[kept]));
}

// Decodes the window b that follows `before` if it needs no repair rule:
// its state in `now` and its units, gathered, in u; false for a window that
// needs a repair. The lanes set in `old` (already decoded, zeros) are left
// out of the units.
//
// Lane p is dropped when byte p ends no character: a lead byte, or the first
// continuation byte of a three-byte sequence. A continuation byte is wanted
// exactly after a dropped lane, so the window needs no repair when the
// continuation bytes are exactly the wanted ones and no byte is 0xF0 or above
// (a space where a continuation byte is wanted, a stray continuation byte and
// an interrupted sequence all break that equality). Each kept lane holds the
// unit of the character that ends there.
inline bool decode_window(const Window &before, __m256i b, __m256i old, Window &now,
                          WindowUnits &u) noexcept {
    const __m256i prev1 = lanes_before<1>(before.bytes, b);
    const __m256i prev2 = lanes_before<2>(before.bytes, b);
    // 0x80 to 0xBF are the signed bytes below -64.
    const __m256i cont = _mm256_cmpgt_epi8(_mm256_set1_epi8(-64), b);
    const __m256i drop = _mm256_or_si256(at_least32(b, 0xC0), at_least32(prev1, 0xE0));
    const __m256i wanted = lanes_before<1>(before.dropped, drop);
    const __m256i bad = _mm256_or_si256(_mm256_xor_si256(wanted, cont), at_least32(b, 0xF0));
    if (!_mm256_testz_si256(bad, bad)) return false;

    // Low byte: the payload of the last byte under the low two bits of the
    // byte before (an ASCII byte as it is). High byte: bits 2 to 5 of the
    // byte before and, in a three-byte sequence, the lead's payload above
    // them. The 16-bit shifts carry bits across bytes; the masks drop them.
    const __m256i low_cont =
        _mm256_or_si256(_mm256_and_si256(b, bytes32_of(0x3F)),
                        _mm256_and_si256(_mm256_slli_epi16(prev1, 6), bytes32_of(0xC0)));
    // A select by and/or rather than blendv: GCC 12 folds blendv's sign
    // test wrongly under -funsigned-char.
    const __m256i low =
        _mm256_or_si256(_mm256_and_si256(cont, low_cont), _mm256_andnot_si256(cont, b));
    const __m256i lead3_two_back = at_least32(prev2, 0xE0);
    const __m256i high_cont = _mm256_or_si256(
        _mm256_and_si256(lead3_two_back,
                         _mm256_and_si256(_mm256_slli_epi16(prev2, 4), bytes32_of(0xF0))),
        _mm256_and_si256(_mm256_srli_epi16(prev1, 2), bytes32_of(0x0F)));
    const __m256i high = _mm256_and_si256(cont, high_cont);
    // Units of lanes 0-7 and 16-23, and of lanes 8-15 and 24-31.
    const __m256i first = _mm256_unpacklo_epi8(low, high);
    const __m256i second = _mm256_unpackhi_epi8(low, high);

    // Each quarter's kept units gathered to its front.
    const unsigned kept = ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(drop, old)));
    const unsigned k0 = kept & 0xFF;
    const unsigned k1 = (kept >> 8) & 0xFF;
    const unsigned k2 = (kept >> 16) & 0xFF;
    const unsigned k3 = kept >> 24;
    const __m256i g_first = _mm256_shuffle_epi8(
        first, _mm256_inserti128_si256(_mm256_castsi128_si256(gather_shuffle(k0)),
                                       gather_shuffle(k2), 1));
    const __m256i g_second = _mm256_shuffle_epi8(
        second, _mm256_inserti128_si256(_mm256_castsi128_si256(gather_shuffle(k1)),
                                        gather_shuffle(k3), 1));
    u.first = g_first;
    u.second = g_second;
    u.n0 = gather.count[k0];
    u.n01 = u.n0 + gather.count[k1];
    u.n012 = u.n01 + gather.count[k2];
    u.n = u.n012 + gather.count[k3];
    now.bytes = b;
    now.dropped = drop;
    return true;
}

// Stores exactly u's units at q: the quarters staged one after the other,
// then four stores of eight units, at 0, 8, 16 and 24 or, past n - 8, at
// n - 8: their union is exactly [0, n) for every n from 8 to 32, with no
// branch on n. Any 32 bytes end at least 10 characters; the loop for fewer
// is there for the compiler's sake. No unit past the ones the call returns
// is ever touched.
inline void store_units(uint16_t *q, const WindowUnits &u) noexcept {
    alignas(32) uint16_t staged[40];
    store(staged, _mm256_castsi256_si128(u.first));
    store(staged + u.n0, _mm256_castsi256_si128(u.second));
    store(staged + u.n01, _mm256_extracti128_si256(u.first, 1));
    store(staged + u.n012, _mm256_extracti128_si256(u.second, 1));
    const unsigned n = u.n;
    if (n >= 8) {
        for (unsigned k = 0; k < 32; k += 8) {
            const unsigned at = k + 8 <= n ? k : n - 8;
            store(q + at, _mm_loadu_si128(reinterpret_cast<const __m128i *>(staged + at)));
        }
    } else {
        for (unsigned k = 0; k < n; ++k) q[k] = staged[k];
    }
}

// The primitives of the driver (utf8_to_ucs2_driver.h says what each
// promises).
struct avx2_decoder
    : strutil::unicode::decoder_shape<32, 16, 52, Window, WindowUnits, WindowUnits, ThreeRun> {
    static constexpr auto load = load32;
    static __m256i either(__m256i a, __m256i b) noexcept { return _mm256_or_si256(a, b); }
    static __m256i zeros() noexcept { return _mm256_setzero_si256(); }
    static __m256i without(__m256i b, __m256i old) noexcept { return _mm256_andnot_si256(old, b); }
    static bool is_ascii(__m256i b) noexcept { return _mm256_movemask_epi8(b) == 0; }
    static constexpr auto widen_ascii = ::widen_ascii;
    static Window idle() noexcept { return {zeros(), zeros()}; }
    static constexpr auto decode_window = ::decode_window;
    static unsigned count(const WindowUnits &u) noexcept { return u.n; }
    static unsigned unfinished(const Window &w) noexcept {
        const unsigned dropped = static_cast<unsigned>(_mm256_movemask_epi8(w.dropped));
        return (dropped & 0x80000000u) == 0 ? 0 : ((dropped >> 30) & 1) + 1;
    }
    static constexpr auto store_exact = store_units;
    static constexpr auto three_byte_chunk = ::three_byte_chunk;
    static void store_three(uint16_t *q, const ThreeRun &r, unsigned) noexcept { store32(q, r.units); }
};

}  // namespace

size_t strutil::unicode::avx2::utf8_to_ucs2(const unsigned char *src, size_t srclen,
                                          uint16_t *dest, size_t destcount,
                                          size_t *consumed) noexcept {
    return decode_utf8<avx2_decoder>(src, srclen, dest, destcount, consumed);
}
