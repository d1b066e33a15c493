// The AVX2 kernels of zq_byte2hex and zq_hex2byte: x86-64 CPUs that report
// AVX2, chosen at run time; built unless STRUTIL_AVX2 is off, and the only
// file of the group compiled for AVX2. The driver of hex_bytes_driver.h on
// 32-byte blocks: the lane arithmetic of the SSE2 primitives on 32 lanes;
// the SSE2 kernels take the calls shorter than 16 bytes.
//
// Everything here but the two kernels is in an unnamed namespace: an inline
// function shared with the SSE2 files would be compiled for AVX2 here, and
// the linker could keep this copy for them too.
#include <immintrin.h>
#include <stddef.h>

#include "zqconvert/hex_bytes_driver.h"
#include "zqconvert/hex_kernels.h"

namespace {

// The 64 digits of the 32 bytes whose quadwords 0 2 1 3 are those of
// `bytes`, in text order: the in-lane unpacks then give the digits of bytes
// 0 to 15 in `first` and of 16 to 31 in `second`.
inline void digits_of(__m256i bytes, __m256i &first, __m256i &second) noexcept {
    const __m256i low_bits = _mm256_set1_epi8(0x0F);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), low_bits);
    const __m256i low = _mm256_and_si256(bytes, low_bits);
    const auto to_digits = [](__m256i nibbles) noexcept {
        const __m256i ten_up = _mm256_cmpgt_epi8(nibbles, _mm256_set1_epi8(9));
        return _mm256_add_epi8(_mm256_add_epi8(nibbles, _mm256_set1_epi8('0')),
                               _mm256_and_si256(ten_up, _mm256_set1_epi8(7)));
    };
    first = to_digits(_mm256_unpacklo_epi8(high, low));
    second = to_digits(_mm256_unpackhi_epi8(high, low));
}

// hex2nibble on each of the 32 characters in c, pairs joined: 16-bit lane k
// holds hex2nibble(c[2k]) << 4 | hex2nibble(c[2k + 1]).
inline __m256i pairs_of(__m256i c) noexcept {
    // Signed compares: a character with bit 7 set reads as negative and
    // falls below both ranges, like every other non-digit.
    const auto in_range = [](__m256i x, char lo, char hi) noexcept {
        return _mm256_and_si256(
            _mm256_cmpgt_epi8(x, _mm256_set1_epi8(static_cast<char>(lo - 1))),
            _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(hi + 1)), x));
    };
    const __m256i digit = in_range(c, '0', '9');
    // Setting bit 5 maps 'A'..'F' onto 'a'..'f' and nothing else into it.
    const __m256i letter = in_range(_mm256_or_si256(c, _mm256_set1_epi8(0x20)), 'a', 'f');
    // The low four bits are the value of a digit and the value less 9 of a
    // letter; every other character gives 0.
    __m256i v = _mm256_add_epi8(_mm256_and_si256(c, _mm256_set1_epi8(0x0F)),
                                _mm256_and_si256(letter, _mm256_set1_epi8(9)));
    v = _mm256_and_si256(v, _mm256_or_si256(digit, letter));
    // First character times 16 plus the second: at most 255, never negative.
    return _mm256_maddubs_epi16(v, _mm256_set1_epi16(0x0110));
}

inline __m256i load32(const void *p) noexcept {
    return _mm256_loadu_si256(static_cast<const __m256i *>(p));
}
inline void store32(void *p, __m256i v) noexcept {
    _mm256_storeu_si256(static_cast<__m256i *>(p), v);
}

// The packs work within 128-bit lanes: quadwords 0 2 1 3 restore the order.
inline __m256i in_order(__m256i v) noexcept { return _mm256_permute4x64_epi64(v, 0xD8); }

// The 64 digits of the 32 bytes in `bytes`: those of bytes 0 to 15 at
// first, of 16 to 31 at second.
inline void put_digits(char *first, char *second, __m256i bytes) noexcept {
    __m256i low;
    __m256i high;
    digits_of(in_order(bytes), low, high);
    store32(first, low);
    store32(second, high);
}

// 32-byte blocks and halves of 16 bytes; shorter calls go to the SSE2
// kernels, out of line, which keeps the registers these need out of this
// kernel's long calls (inlined, they cost calls of 33 and 100 bytes 5 to
// 9 %), and the last 1 to 15 bytes of a decode of 64 bytes or more to the
// scalar kernel (a last block cost calls of 100 and 200 bytes 4 to 8 %). Digits
// stored on 32-byte boundaries in long calls (6 % faster on 1 MiB).
struct avx2_codec : strutil::zqconvert::codec_shape<32, 16, 16, 32> {
    static constexpr bool pointer_loops = false;
    static constexpr size_t long_rest_in_scalar_below = 16;
    static void below_halves(char *dest, const unsigned char *src, size_t n) noexcept {
        strutil::zqconvert::sse2::byte2hex(dest, src, n);
    }
    static void below_halves(unsigned char *dest, const char *src, size_t count) noexcept {
        strutil::zqconvert::sse2::hex2byte(dest, src, count);
    }

    static void encode_block(char *dest, const unsigned char *src) noexcept {
        put_digits(dest, dest + 32, load32(src));
    }

    template <size_t half>
    static void encode_halves(char *dest, const unsigned char *src, size_t a, size_t b) noexcept {
        static_assert(half == 16);
        put_digits(dest + 2 * a, dest + 2 * b,
                   _mm256_loadu2_m128i(reinterpret_cast<const __m128i *>(src + b),
                                       reinterpret_cast<const __m128i *>(src + a)));
    }

    // The 32 bytes of the 64 characters at src.
    static __m256i decode_block(const char *src) noexcept {
        return in_order(_mm256_packus_epi16(pairs_of(load32(src)), pairs_of(load32(src + 32))));
    }

    static void store_block(unsigned char *dest, __m256i bytes) noexcept { store32(dest, bytes); }

    template <size_t half>
    static void decode_halves(unsigned char *dest, const char *src, size_t a, size_t b) noexcept {
        static_assert(half == 16);
        const __m256i bytes = in_order(
            _mm256_packus_epi16(pairs_of(load32(src + 2 * a)), pairs_of(load32(src + 2 * b))));
        _mm256_storeu2_m128i(reinterpret_cast<__m128i *>(dest + b),
                             reinterpret_cast<__m128i *>(dest + a), bytes);
    }
};

}  // namespace

[[gnu::aligned(64)]] void strutil::zqconvert::avx2::byte2hex(char *dest, const unsigned char *src,
                                                              size_t n) noexcept {
    byte2hex_with<avx2_codec>(dest, src, n);
}

[[gnu::aligned(64)]] void strutil::zqconvert::avx2::hex2byte(unsigned char *dest, const char *src,
                                                              size_t count) noexcept {
    hex2byte_with<avx2_codec>(dest, src, count);
}
