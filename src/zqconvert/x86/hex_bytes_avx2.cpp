// The AVX2 kernels of zq_byte2hex and zq_hex2byte: x86-64 CPUs that report
// AVX2, chosen at run time; built unless STRUTIL_AVX2 is off, and the only
// file of the group compiled for AVX2. 32 bytes a step, the lane arithmetic
// of the SSE2 blocks on 32 lanes; the SSE2 kernels take the bytes left over
// (fewer than 32), so a short call runs the SSE2 code it ran before.
//
// Everything here but the two kernels is in an unnamed namespace: an inline
// function shared with the SSE2 files would be compiled for AVX2 here, and
// the linker could keep this copy for them too.
#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "zqconvert/hex_kernels.h"

namespace {

// The 64 digits of the 32 bytes at src, in text order, as two vectors of 32:
// nibble2hex of the high and then the low four bits of each byte.
inline void encode_32(const unsigned char *src, __m256i &first, __m256i &second) noexcept {
    // Quadwords 0 2 1 3: the in-lane unpacks below then give bytes 0..15
    // (first) and 16..31 (second) in order.
    const __m256i bytes = _mm256_permute4x64_epi64(
        _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src)), 0xD8);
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

// hex2nibble on each of the 32 characters at src, pairs joined: 16-bit lane
// k holds hex2nibble(src[2k]) << 4 | hex2nibble(src[2k + 1]).
inline __m256i decode_pairs(const char *src) noexcept {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src));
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

// The 32 bytes that the 64 characters at src stand for.
inline __m256i decode_32(const char *src) noexcept {
    // The pack works within 128-bit lanes: quadwords 0 2 1 3 restore the order.
    return _mm256_permute4x64_epi64(
        _mm256_packus_epi16(decode_pairs(src), decode_pairs(src + 32)), 0xD8);
}

}  // namespace

// With room for more than one step, a first step at byte 0 and then steps
// from the byte whose digits start on a 32-byte boundary (where dest is
// even; 6 % faster on 1 MiB), rewriting up to 15 bytes' digits with the
// same ones.
[[gnu::aligned(64)]] void strutil::zqconvert::avx2::byte2hex(char *dest, const unsigned char *src,
                                                              size_t n) noexcept {
    const auto step = [dest, src](size_t i) noexcept {
        __m256i first;
        __m256i second;
        encode_32(src + i, first, second);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dest + 2 * i), first);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dest + 2 * i + 32), second);
    };
    size_t i = 0;
    if (n >= 64) {
        i = ((0u - reinterpret_cast<uintptr_t>(dest)) & 31) / 2;
        if (i != 0) step(0);
    }
    for (; n - i >= 32; i += 32) step(i);
    sse2::byte2hex(dest + 2 * i, src + i, n - i);
}

// No step rereads characters: the scalar kernel decodes in place (dest ==
// src) and so does this one.
[[gnu::aligned(64)]] void strutil::zqconvert::avx2::hex2byte(unsigned char *dest, const char *src,
                                                              size_t count) noexcept {
    size_t i = 0;
    for (; count - i >= 32; i += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dest + i), decode_32(src + 2 * i));
    sse2::hex2byte(dest + i, src + 2 * i, count - i);
}
